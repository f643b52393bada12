#include "core/DescribedError.h"
#include "core/Shortcut.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(Shortcut, FnIsTheModifierOnlyDefault) {
    EXPECT_EQ(Shortcut::fn.keyCode, 63);
    EXPECT_EQ(Shortcut::fn.modifiers, 0x800000u);
    EXPECT_EQ(Shortcut::fn.title, "Fn / Globe");
    EXPECT_TRUE(Shortcut::fn.isModifierOnly());
}

struct CaptureCase {
    std::int64_t keyCode;
    std::uint64_t flags;
    std::optional<std::string> characters;
    std::uint64_t modifiers;
    std::string title;
};

TEST(Shortcut, CapturedTitleHasModifierGlyphsInFixedOrderThenTheKeyName) {
    const CaptureCase cases[] = {
        {49, 0x80000, " ", 0x80000, "⌥Space"},
        {2, 0x40000 | 0x20000, "d", 0x60000, "⌃⇧D"},
        {2, 0x100000 | 0x20000 | 0x80000 | 0x40000, "d", 0x1e0000, "⌃⌥⇧⌘D"},
        // Caps Lock (0x10000), Fn (0x800000) and numeric pad (0x200000) bits are dropped.
        {0, 0x10000 | 0x800000 | 0x200000 | 0x100000, "a", 0x100000, "⌘A"},
        {122, 0, std::nullopt, 0, "Key 122"},
        {122, 0x40000, "", 0x40000, "⌃Key 122"},
        {27, 0x80000, "-", 0x80000, "⌥-"},
        {1, 0, "ß", 0, "SS"},
        {1, 0, "é", 0, "É"},
        {100, 0x40000, "F8", 0x40000, "⌃F8"},
    };
    for (const CaptureCase& c : cases) {
        const std::optional<std::string_view> characters =
            c.characters ? std::optional<std::string_view>(*c.characters) : std::nullopt;
        const Shortcut shortcut = Shortcut::captured(c.keyCode, c.flags, characters);
        EXPECT_EQ(shortcut.keyCode, c.keyCode);
        EXPECT_EQ(shortcut.modifiers, c.modifiers) << c.title;
        EXPECT_EQ(shortcut.title, c.title);
        EXPECT_FALSE(shortcut.isModifierOnly());
    }
}

TEST(Shortcut, StoredFormRoundTrips) {
    EXPECT_EQ(Shortcut::fn.encode(), R"({"keyCode":63,"modifiers":8388608,"title":"Fn / Globe"})");
    const Shortcut optionSpace = Shortcut::captured(49, 0x80000, " ");
    EXPECT_EQ(Shortcut::decode(optionSpace.encode()), optionSpace);
    EXPECT_EQ(Shortcut::decode(R"({"title":"⌃⇧D","modifiers":393216,"keyCode":2,"extra":true})"),
              (Shortcut{2, 0x60000, "⌃⇧D"}));
}

TEST(Shortcut, RejectsEveryStoredValueThatIsNotExactlyTheThreeMembers) {
    const std::pair<const char*, std::string> cases[] = {
        {"missingTitle", R"({"keyCode":63,"modifiers":8388608})"},
        {"missingKeyCode", R"({"modifiers":8388608,"title":"Fn / Globe"})"},
        {"missingModifiers", R"({"keyCode":63,"title":"Fn / Globe"})"},
        {"nullTitle", R"({"keyCode":63,"modifiers":8388608,"title":null})"},
        {"keyCodeAsString", R"({"keyCode":"63","modifiers":8388608,"title":"x"})"},
        {"keyCodeFraction", R"({"keyCode":63.5,"modifiers":8388608,"title":"x"})"},
        {"keyCodeTooLarge", R"({"keyCode":9223372036854775808,"modifiers":0,"title":"x"})"},
        {"negativeModifiers", R"({"keyCode":63,"modifiers":-1,"title":"x"})"},
        {"modifiersTooLarge", R"({"keyCode":63,"modifiers":18446744073709551616,"title":"x"})"},
        {"titleAsNumber", R"({"keyCode":63,"modifiers":0,"title":1})"},
        {"array", R"([63,8388608,"Fn / Globe"])"},
        {"truncated", R"({"keyCode":63,"modifiers":)"},
        {"notUtf8", "{\"keyCode\":63,\"modifiers\":0,\"title\":\"\xC0\xAF\"}"},
        {"empty", ""},
    };
    for (const auto& [name, stored] : cases) {
        EXPECT_THROW(Shortcut::decode(stored), DecodingError) << name;
    }
    EXPECT_EQ(Shortcut::decode(R"({"keyCode":-1,"modifiers":0,"title":"x"})").keyCode, -1);
}

} // namespace
} // namespace talkwren
