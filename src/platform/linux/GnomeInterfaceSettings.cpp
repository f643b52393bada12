#include "platform/linux/DesktopSystemSettings.h"

#include <gio/gio.h>

namespace talkwren {

namespace {

// GNOME's interface settings when they are installed with the animations key; null otherwise.
GSettings* interfaceSettingsWithAnimations() {
    // Looked up first: GSettings aborts the process for a schema that is not installed.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema) return nullptr;
    GSettings* settings = g_settings_schema_has_key(schema, "enable-animations")
                              ? g_settings_new_full(schema, nullptr, nullptr)
                              : nullptr;
    g_settings_schema_unref(schema);
    return settings;
}

} // namespace

bool gnomeAnimationsDisabled() {
    // Made once and kept for the process: the object follows changes by itself, while making one
    // costs dconf work that every change of the processing pill's text would pay.
    static GSettings* const settings = interfaceSettingsWithAnimations();
    return settings && !g_settings_get_boolean(settings, "enable-animations");
}

} // namespace talkwren
