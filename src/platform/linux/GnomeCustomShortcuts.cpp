/*
 * Reads and writes GNOME's custom shortcuts through GSettings. One settings object holds a list of
 * paths, and each path leads to an entry with a name, a command and a binding. Looking up a
 * shortcut walks that list and compares commands; adding one fills the entry first and then makes
 * sure the list names it. The last two functions work on text alone: one builds the command to
 * store, the other turns a binding into readable keys.
 */
#include "platform/linux/GnomeCustomShortcuts.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

namespace talkwren::gnome {

namespace {

constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* entrySchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* listKey = "custom-keybindings";
// Talkwren's own entry, beside the customN entries of GNOME's keyboard settings.
constexpr const char* ownPath = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/talkwren-toggle/";

// The overload is chosen by the pointer's type, so one deleter serves both kinds of object.
// unique_ptr skips the deleter for null, so neither overload checks for it.
struct Unref {
    void operator()(GSettings* settings) const { g_object_unref(settings); }
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

// Looked up first: GSettings aborts the process for a schema that is not installed.
std::unique_ptr<GSettingsSchema, Unref> schemaOf(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return std::unique_ptr<GSettingsSchema, Unref>(source ? g_settings_schema_source_lookup(source, id, TRUE)
                                                          : nullptr);
}

// The entry schema has no fixed path and needs one passed in; the list schema has its own and
// takes null. The settings object holds its own reference to the schema, so the local one may go
// on return.
Settings settingsOf(const char* id, const char* path = nullptr) {
    const auto schema = schemaOf(id);
    return Settings(schema ? g_settings_new_full(schema.get(), nullptr, path) : nullptr);
}

std::string stringOf(GSettings* settings, const char* key) {
    gchar* value = g_settings_get_string(settings, key);
    std::string copy = value ? value : "";
    g_free(value);
    return copy;
}

std::vector<std::string> entryPaths(GSettings* list) {
    gchar** paths = g_settings_get_strv(list, listKey);
    std::vector<std::string> copies;
    for (gchar** each = paths; each && *each; ++each) copies.emplace_back(*each);
    g_strfreev(paths);
    return copies;
}

// GNOME's names of the modifiers, in the order its keyboard settings show them.
constexpr std::pair<std::string_view, std::string_view> modifierNames[] = {
    {"<Primary>", "Ctrl"}, {"<Control>", "Ctrl"}, {"<Ctrl>", "Ctrl"}, {"<Shift>", "Shift"},
    {"<Alt>", "Alt"},      {"<Super>", "Super"},  {"<Meta>", "Meta"}, {"<Hyper>", "Hyper"},
};

} // namespace

bool customShortcutsInstalled() { return schemaOf(listSchema) && schemaOf(entrySchema); }

std::optional<std::string> shortcutRunning(std::string_view command) {
    const Settings list = settingsOf(listSchema);
    if (!list || !schemaOf(entrySchema)) return std::nullopt;
    // The first match in list order wins, and the comparison is exact: a command that differs by
    // one space or quote is not found. A matching entry without keys gives an empty string, which
    // is not the same as absent.
    for (const std::string& path : entryPaths(list.get())) {
        const Settings entry = settingsOf(entrySchema, path.c_str());
        if (entry && stringOf(entry.get(), "command") == command) return stringOf(entry.get(), "binding");
    }
    return std::nullopt;
}

bool addShortcut(std::string_view name, std::string_view command, std::string_view accelerator) {
    const Settings list = settingsOf(listSchema);
    const Settings entry = settingsOf(entrySchema, ownPath);
    if (!list || !entry) return false;
    // The chain stops at the first refused write, and the list is then left as it was, so it gains
    // no path to a half-filled entry.
    const bool stored = g_settings_set_string(entry.get(), "name", std::string(name).c_str()) &&
                        g_settings_set_string(entry.get(), "command", std::string(command).c_str()) &&
                        g_settings_set_string(entry.get(), "binding", std::string(accelerator).c_str());
    if (!stored) return false;
    std::vector<std::string> paths = entryPaths(list.get());
    // Adding again overwrites the same entry, so its path must not be listed twice.
    if (std::find(paths.begin(), paths.end(), ownPath) == paths.end()) paths.emplace_back(ownPath);
    // These pointers borrow from the strings in paths, which must stay unchanged until the list is
    // written. The closing null marks the array's end for GLib.
    std::vector<const gchar*> values;
    for (const std::string& path : paths) values.push_back(path.c_str());
    values.push_back(nullptr);
    const bool listed = g_settings_set_strv(list.get(), listKey, values.data());
    // Written out before the caller reads it back, or another program (the settings daemon) does.
    g_settings_sync();
    return listed;
}

std::string commandLine(std::string_view program, std::string_view argument) {
    // An empty program counts as not plain, so it is quoted and still takes up a word. The cast
    // matters because isalnum is undefined for negative char values, as bytes beyond ASCII can be.
    const bool plain = !program.empty() && std::all_of(program.begin(), program.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("/._+-").find(c) != std::string_view::npos;
    });
    if (plain) return std::string(program) + " " + std::string(argument);
    // "/opt/my app/run" becomes '/opt/my app/run' in single quotes. The argument is appended as it
    // stands, so the caller must pass one that needs no quoting.
    gchar* quoted = g_shell_quote(std::string(program).c_str());
    std::string line = std::string(quoted) + " " + std::string(argument);
    g_free(quoted);
    return line;
}

std::string shownKeys(std::string_view accelerator) {
    std::string shown;
    bool matched = true;
    // One pass over the table takes "<Control><Alt>space" to "Ctrl+Alt+", but "<Alt><Control>x"
    // needs two, as Control stands before Alt in the table. The loop ends after a pass without a
    // match; an unknown modifier stays in front of the key.
    while (matched) {
        matched = false;
        for (const auto& [modifier, name] : modifierNames) {
            if (!accelerator.starts_with(modifier)) continue;
            shown += std::string(name) + "+";
            accelerator.remove_prefix(modifier.size());
            matched = true;
        }
    }
    std::string key(accelerator);
    if (!key.empty()) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return shown + key;
}

} // namespace talkwren::gnome
