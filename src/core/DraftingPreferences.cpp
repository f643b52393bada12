/*
 * Resolves which drafting style applies to an application, and stores all drafting preferences as
 * one JSON object. Resolution goes from the most specific choice to the least and relies on the
 * keys of both maps: lower-cased identifiers for applications, raw values for groups. Encoding and
 * decoding must agree on which members are optional.
 */
#include "core/DraftingPreferences.h"

#include "core/DraftingGroup.h"
#include "core/JsonReading.h"
#include "core/Unicode.h"

namespace talkwren {

namespace {

using json::Json;

Json encodeRule(const AppDraftingRule& rule) {
    Json object{{"name", rule.name}};
    // A rule without a style keeps its name and simply has no "style" key, so it reads back as a
    // rule that defers to the group.
    if (rule.style) object["style"] = rule.style->rawValue();
    return object;
}

DraftingStyle decodeStyle(const Json& value, std::string_view name) {
    return DraftingStyle::decode(json::string(value, name));
}

AppDraftingRule decodeRule(const Json& value) {
    json::requireObject(value, "rule");
    AppDraftingRule rule{json::string(json::member(value, "name"), "name"), std::nullopt};
    if (const Json* style = json::optionalMember(value, "style")) rule.style = decodeStyle(*style, "style");
    return rule;
}

} // namespace

DraftingStyle DraftingPreferences::style(std::optional<std::string_view> bundleIdentifier) const {
    if (!bundleIdentifier) return defaultStyle;
    const std::string identifier = unicode::lowercased(*bundleIdentifier);
    // A rule counts only if it has a style. With a styleless rule for "com.apple.mail" and "Email"
    // set to formal, the search goes on and returns formal.
    if (auto rule = apps.find(identifier); rule != apps.end() && rule->second.style) return *rule->second.style;
    const std::optional<DraftingGroup> group = DraftingGroup::group(identifier);
    if (!group) return defaultStyle;
    if (auto groupStyle = groups.find(group->rawValue()); groupStyle != groups.end()) return groupStyle->second;
    return defaultStyle;
}

std::string DraftingPreferences::encode() const {
    // Both objects are created even when their maps are empty, because decode() reads "groups" and
    // "apps" as required members.
    Json object{{"defaultStyle", defaultStyle.rawValue()}, {"groups", Json::object()}, {"apps", Json::object()}};
    if (customInstructions) object["customInstructions"] = *customInstructions;
    for (const auto& [group, style] : groups) object["groups"][group] = style.rawValue();
    for (const auto& [identifier, rule] : apps) object["apps"][identifier] = encodeRule(rule);
    return json::write(object);
}

DraftingPreferences DraftingPreferences::decode(std::string_view text) {
    const Json object = json::parse(text);
    json::requireObject(object, "drafting preferences");
    DraftingPreferences preferences;
    preferences.defaultStyle = decodeStyle(json::member(object, "defaultStyle"), "defaultStyle");
    if (const Json* instructions = json::optionalMember(object, "customInstructions")) {
        preferences.customInstructions = json::string(*instructions, "customInstructions");
    }
    for (const auto& [group, style] : json::requireObject(json::member(object, "groups"), "groups").items()) {
        // Group names are not checked against the known groups; an unknown one is kept and written
        // out again, but style() never looks it up.
        preferences.groups.emplace(group, decodeStyle(style, group));
    }
    for (const auto& [identifier, rule] : json::requireObject(json::member(object, "apps"), "apps").items()) {
        preferences.apps.emplace(identifier, decodeRule(rule));
    }
    return preferences;
}

} // namespace talkwren
