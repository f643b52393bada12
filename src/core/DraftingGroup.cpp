/*
 * Sorts applications into four drafting groups by looking their identifiers up in fixed tables. A
 * lookup lower-cases the identifier, then walks the groups in their declared order and each
 * group's table from the top, and the first equal entry decides. The Code table is the exception
 * to the constant ones: it is put together at run time from the editors here and the shared list
 * of Linux terminal emulators.
 */
#include "core/DraftingGroup.h"

#include "core/Translatable.h"
#include "core/Unicode.h"

#include <string>
#include <vector>

namespace talkwren {

namespace {

// Identifiers in these tables must be written in lower case. The lookup lower-cases only the
// identifier it is given, so an entry with a capital letter would never match.
constexpr KnownApplication chatApplications[] = {
    {"Messages", "com.apple.ichat"},
    {"Slack", "com.tinyspeck.slackmacgap"},
    {"WhatsApp", "net.whatsapp.whatsapp"},
    {"Discord", "com.hnc.discord"},
    {"Teams", "com.microsoft.teams2"},
    {"Teams Classic", "com.microsoft.teams"},
    {"ChatGPT", "com.openai.codex"},
    {"ChatGPT Classic", "com.openai.chat"},
    {"Claude", "com.anthropic.claudefordesktop"},
    {"Slack", "slack"},
    {"Slack", "com.slack.slack"},
    {"Discord", "discord"},
    {"Discord", "com.discordapp.discord"},
    {"Signal", "signal-desktop"},
    {"Signal", "signal"},
    {"Signal", "org.signal.signal"},
    {"Telegram", "org.telegram.desktop"},
    {"Telegram", "telegram-desktop"},
    {"Telegram", "telegramdesktop"},
    {"Element", "element-desktop"},
    {"Element", "element"},
    {"Element", "im.riot.riot"},
    {"WhatsApp", "whatsapp-for-linux"},
    {"WhatsApp", "com.github.eneshecan.whatsappforlinux"},
    {"Teams", "teams-for-linux"},
    {"Teams", "com.github.ismaelmartinez.teams_for_linux"},
};

constexpr KnownApplication emailApplications[] = {
    {"Mail", "com.apple.mail"},
    {"Outlook", "com.microsoft.outlook"},
    {"Thunderbird", "thunderbird"},
    {"Thunderbird", "org.mozilla.thunderbird"},
    {"Thunderbird", "net.thunderbird.thunderbird"},
    {"Evolution", "org.gnome.evolution"},
    {"Evolution", "evolution"},
    {"Geary", "org.gnome.geary"},
    {"Geary", "geary"},
    {"KMail", "org.kde.kmail2"},
};

// Entries are compared whole, never by prefix, so "md.obsidian" does not cover
// "md.obsidian.obsidian" and both need a line.
constexpr KnownApplication docsApplications[] = {
    {"Notes", "com.apple.notes"},
    {"Pages", "com.apple.iwork.pages"},
    {"Word", "com.microsoft.word"},
    {"Notion", "notion.id"},
    {"Obsidian", "md.obsidian"},
    {"TextEdit", "com.apple.textedit"},
    {"LibreOffice Writer", "libreoffice-writer"},
    {"LibreOffice Writer", "org.libreoffice.libreoffice.writer"},
    {"GNOME Text Editor", "org.gnome.texteditor"},
    {"GNOME Text Editor", "gnome-text-editor"},
    {"gedit", "org.gnome.gedit"},
    {"gedit", "gedit"},
    {"Mousepad", "org.xfce.mousepad"},
    {"Mousepad", "mousepad"},
    {"Kate", "org.kde.kate"},
    {"Kate", "kate"},
    {"Obsidian", "obsidian"},
    {"Obsidian", "md.obsidian.obsidian"},
};

// The macOS terminals are listed here directly; the Linux ones are appended in applications().
constexpr KnownApplication codeEditors[] = {
    {"Xcode", "com.apple.dt.xcode"},
    {"VS Code", "com.microsoft.vscode"},
    {"Cursor", "com.todesktop.230313mzl4w4u92"},
    {"Terminal", "com.apple.terminal"},
    {"iTerm", "com.googlecode.iterm2"},
    {"Ghostty", "com.mitchellh.ghostty"},
    {"Zed", "dev.zed.zed"},
    {"VS Code", "code"},
    {"VS Code", "com.visualstudio.code"},
    {"VSCodium", "codium"},
    {"VSCodium", "com.vscodium.codium"},
    {"Zed", "zed"},
    {"GNOME Builder", "org.gnome.builder"},
    {"KDevelop", "org.kde.kdevelop"},
};

std::vector<KnownApplication> joined(std::span<const KnownApplication> first,
                                     std::span<const KnownApplication> second) {
    std::vector<KnownApplication> all(first.begin(), first.end());
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

} // namespace

// This order is also the search order: an identifier listed in two groups would belong to the
// earlier one.
const std::array<DraftingGroup, 4> DraftingGroup::allCases{chat, email, docs, code};

// The comparison is exact, so "Chat" is found and "chat" is not.
std::optional<DraftingGroup> DraftingGroup::fromRawValue(std::string_view rawValue) {
    for (DraftingGroup group : allCases) {
        if (group.rawValue() == rawValue) return group;
    }
    return std::nullopt;
}

std::optional<DraftingGroup> DraftingGroup::group(std::string_view bundleIdentifier) {
    // "com.apple.Mail" becomes "com.apple.mail", matches nothing in the chat table and is then
    // found in the email table.
    const std::string identifier = unicode::lowercased(bundleIdentifier);
    for (DraftingGroup group : allCases) {
        for (const KnownApplication& application : group.applications()) {
            if (application.identifier == identifier) return group;
        }
    }
    return std::nullopt;
}

std::string_view DraftingGroup::rawValue() const {
    // Stored as they are; shown translated.
    constexpr std::array<std::string_view, 4> rawValues{
        QT_TRANSLATE_NOOP("talkwren::Message", "Chat"), QT_TRANSLATE_NOOP("talkwren::Message", "Email"),
        QT_TRANSLATE_NOOP("talkwren::Message", "Docs"), QT_TRANSLATE_NOOP("talkwren::Message", "Code")};
    // The enum value is the index, so the array must keep the order of Value. The macro only marks
    // each text for translation and leaves it unchanged. Rewording one would change the key that
    // stored group styles are found under.
    return rawValues[value_];
}

std::span<const KnownApplication> DraftingGroup::applications() const {
    // Code editors and terminals together form the Code group.
    static const std::vector<KnownApplication> codeApplications = joined(codeEditors, linuxTerminalEmulators());
    switch (value_) {
    case chat: return chatApplications;
    case email: return emailApplications;
    case docs: return docsApplications;
    case code: return codeApplications;
    }
    // Reached only if the value is none of the four enumerators.
    return {};
}

} // namespace talkwren
