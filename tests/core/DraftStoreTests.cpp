/*
 * Pins down the list of saved drafts in memory and the JSON it is stored as. Drafts enter a store
 * through append or through decode, and the tests read them back from items() or from the encoded
 * text. Hand-written JSON fixes what decode accepts and refuses, including forms that encode does
 * not produce, while the round trips tie the two directions together. Reading is all or nothing:
 * one malformed draft makes decode throw DecodingError.
 */
#include "core/DescribedError.h"
#include "core/DraftStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <regex>

namespace talkwren {
namespace {

using nlohmann::json;

TEST(DraftStore, AppendsInOrderWithFreshIdsAndTheCurrentTime) {
    DraftStore store;
    // The two readings bracket the appends, so each creation time can be checked without knowing
    // it exactly.
    const Date before = Date::now();
    const Uuid first = store.append("one", std::nullopt, false, std::nullopt);
    const Uuid second = store.append("two", "spoken two", true, DraftingStyle::casual);
    // Differs from the second draft only in the flag. Equal text is not merged; each append makes
    // its own entry with its own id.
    const Uuid third = store.append("two", "spoken two", false, DraftingStyle::casual);
    const Date after = Date::now();

    ASSERT_EQ(store.items().size(), 3u);
    EXPECT_EQ(store.items()[0].id, first);
    EXPECT_EQ(store.items()[1].id, second);
    EXPECT_EQ(store.items()[2].id, third);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(store.items().back().text, "two");
    for (const SavedDraft& draft : store.items()) {
        EXPECT_GE(draft.created, before);
        EXPECT_LE(draft.created, after);
        // append records the flag even when it is false. An absent value is left to stored drafts
        // that lack the member.
        EXPECT_TRUE(draft.transcriptOnly.has_value());
    }
    EXPECT_TRUE(store.items()[1].isTranscriptOnly());
}

TEST(DraftStore, RemoveDropsEveryDraftWithTheIdAndKeepsTheOrder) {
    // The first and third drafts share an id. decode keeps both, and a single remove must then
    // take out both, leaving "b" and "d" in their old order.
    const std::string stored = R"({"items":[
        {"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"a","created":1},
        {"id":"11111111-2222-4333-8444-555555555555","text":"b","created":2},
        {"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"c","created":3},
        {"id":"AAAAAAAA-2222-4333-8444-555555555555","text":"d","created":4}]})";
    DraftStore store = DraftStore::decode(stored);
    ASSERT_EQ(store.items().size(), 4u);

    store.remove(*Uuid::parse("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    ASSERT_EQ(store.items().size(), 2u);
    EXPECT_EQ(store.items()[0].text, "b");
    EXPECT_EQ(store.items()[1].text, "d");

    // An id that no draft has is no error and changes nothing.
    store.remove(Uuid::random());
    EXPECT_EQ(store.items().size(), 2u);
}

TEST(DraftStore, EncodesOnlyThePresentMembersWithUpperCaseIdsAndReferenceDateSeconds) {
    DraftStore store;
    store.append("pending", std::nullopt, false, std::nullopt);
    store.append("hello there", "hello there", true, DraftingStyle::codeAware);

    const json encoded = json::parse(store.encode());
    ASSERT_EQ(encoded.size(), 1u);
    const json& items = encoded.at("items");
    ASSERT_EQ(items.size(), 2u);

    const json& migrated = items[0];
    // The four are id, text, created and transcriptOnly. A false flag is written out, while an
    // absent transcript or style is left out rather than written as null.
    EXPECT_EQ(migrated.size(), 4u) << migrated.dump();
    EXPECT_EQ(migrated.at("text"), "pending");
    EXPECT_EQ(migrated.at("transcriptOnly"), false);
    EXPECT_FALSE(migrated.contains("transcript"));
    EXPECT_FALSE(migrated.contains("style"));

    const json& fromPipeline = items[1];
    EXPECT_EQ(fromPipeline.at("transcript"), "hello there");
    EXPECT_EQ(fromPipeline.at("style"), "codeAware");
    EXPECT_EQ(fromPipeline.at("transcriptOnly"), true);

    const std::regex canonicalUuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(std::regex_match(fromPipeline.at("id").get<std::string>(), canonicalUuid));

    // Seconds since 2001-01-01 UTC: a draft made today is some 800 million seconds after it.
    const double created = fromPipeline.at("created").get<double>();
    const double unixNow = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // 978307200 is the Unix time of the reference date, so a Unix time of 1800000000 is stored as
    // 821692800. The tolerance covers the time between append and this line.
    EXPECT_NEAR(created, unixNow - 978307200.0, 5.0);
    // Whole seconds would still pass the tolerance above, so the fraction needs a check of its
    // own.
    EXPECT_NE(created, std::floor(created)) << "the fraction of a second is kept";
}

TEST(DraftStore, RoundTripGivesEqualItems) {
    DraftStore store;
    // The text mixes a four-byte UTF-8 character, quotation marks and a line feed, which JSON must
    // carry or escape without loss.
    store.append("draft \xF0\x9F\x98\x80 with \"quotes\"\nand lines", "spoken", false, DraftingStyle::default_);
    store.append("transcript", "transcript", true, DraftingStyle::custom);
    store.append("plain", std::nullopt, false, std::nullopt);
    EXPECT_EQ(DraftStore::decode(store.encode()).items(), store.items());
}

TEST(DraftStore, ReadsOlderDraftsWithoutTranscriptOnlyOrWithLegacyStyles) {
    // What the reader tolerates: a lower-case id, which comes back in upper case, an unknown
    // member, a time before the reference date, and a null transcript, which counts as absent.
    const DraftStore store = DraftStore::decode(R"({"items":[
        {"id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","text":"a","created":100.25,"style":"expand","extra":[1,2]},
        {"id":"11111111-2222-4333-8444-555555555555","text":"b","created":-5,"style":"lightEdit","transcript":null}]})");
    ASSERT_EQ(store.items().size(), 2u);
    const SavedDraft& first = store.items()[0];
    EXPECT_EQ(first.id.toString(), "6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    // 100.25 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(first.created.secondsSinceReferenceDate, 100.25);
    // The missing flag stays absent instead of becoming false, yet isTranscriptOnly() answers
    // false for it.
    EXPECT_EQ(first.transcriptOnly, std::nullopt);
    EXPECT_FALSE(first.isTranscriptOnly());
    EXPECT_EQ(first.style, DraftingStyle::default_);
    EXPECT_EQ(store.items()[1].style, DraftingStyle::casual);
    EXPECT_EQ(store.items()[1].transcript, std::nullopt);
}

TEST(DraftStore, RejectsTheWholeStoreWhenAnyDraftIsMalformed) {
    const std::string id = R"("id":"11111111-2222-4333-8444-555555555555")";
    const std::string good = "{" + id + R"(,"text":"ok","created":1})";
    // In "missingCreated" a good draft comes before the bad one, so returning the readable part
    // would fail. "binary" passes its length because the first byte is NUL and would end a plain C
    // string. In "notUtf8" the byte C3 opens a two-byte character that 28 cannot complete.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missingItems", R"({})"},
        {"itemsNotArray", R"({"items":{}})"},
        {"topLevelArray", "[" + good + "]"},
        {"missingCreated", R"({"items":[)" + good + ",{" + id + R"(,"text":"x"}]})"},
        {"missingId", R"({"items":[{"text":"x","created":1}]})"},
        {"missingText", R"({"items":[{)" + id + R"(,"created":1}]})"},
        {"createdAsString", R"({"items":[{)" + id + R"(,"text":"x","created":"1"}]})"},
        {"textAsNumber", R"({"items":[{)" + id + R"(,"text":5,"created":1}]})"},
        {"idNotUuid", R"({"items":[{"id":"draft-1","text":"x","created":1}]})"},
        {"idWithBraces", R"({"items":[{"id":"{11111111-2222-4333-8444-555555555555}","text":"x","created":1}]})"},
        {"unknownStyle", R"({"items":[{)" + id + R"(,"text":"x","created":1,"style":"poetic"}]})"},
        {"transcriptOnlyAsNumber", R"({"items":[{)" + id + R"(,"text":"x","created":1,"transcriptOnly":1}]})"},
        {"draftNotObject", R"({"items":["x"]})"},
        {"truncated", R"({"items":[{)" + id + R"(,"text":"x")"},
        {"empty", ""},
        {"notUtf8", R"({"items":[{)" + id + ",\"text\":\"\xC3\x28\",\"created\":1}]}"},
        {"binary", std::string("\x00\x01\x02\xff", 4)},
        {"createdOverflows", R"({"items":[{)" + id + R"(,"text":"x","created":1e999}]})"},
    };
    for (const auto& [name, stored] : cases) {
        EXPECT_THROW(DraftStore::decode(stored), DecodingError) << name;
    }
}

TEST(DraftStore, SurvivesDeeplyNestedAndLargeInput) {
    // The 100000 nested arrays sit in a member the store ignores, but they must still be parsed.
    // One recursive call per bracket could exhaust the stack.
    const std::string nested =
        R"({"items":[{"id":"11111111-2222-4333-8444-555555555555","text":"x","created":1,"extra":)" +
        std::string(100000, '[') + std::string(100000, ']') + "}]}";
    EXPECT_EQ(DraftStore::decode(nested).items().size(), 1u);

    DraftStore large;
    for (int i = 0; i < 2000; ++i) large.append(std::string(2000, 'a'), "t", false, DraftingStyle::formal);
    EXPECT_EQ(DraftStore::decode(large.encode()).items().size(), 2000u);
}

TEST(DraftStore, WritesTextThatIsNotUtf8RatherThanFailing) {
    DraftStore store;
    // C3 lacks its second byte. Since decode refuses invalid UTF-8, encode has to write the
    // replacement character U+FFFD (EF BF BD), or the store could not read its own output.
    store.append("broken \xC3", std::nullopt, false, std::nullopt);
    const DraftStore reread = DraftStore::decode(store.encode());
    EXPECT_EQ(reread.items().at(0).text, "broken \xEF\xBF\xBD");
}

} // namespace
} // namespace talkwren
