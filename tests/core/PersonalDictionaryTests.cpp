#include "core/InMemoryDefaults.h"
#include "core/PersonalDictionary.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace talkwren {
namespace {

using Term = DictionaryTerm;
using EntryError = PersonalDictionary::EntryError;

class PersonalDictionaryTest : public testing::Test {
protected:
    PersonalDictionary dictionaryWith(const std::vector<Term>& terms) {
        defaults.setData(PersonalDictionary::defaultsKey, PersonalDictionary::encode(terms));
        return PersonalDictionary(defaults);
    }

    static EntryError::Kind failureOf(PersonalDictionary& dictionary, std::string_view spelling, std::string_view heardAs,
                                      const std::optional<Term>& replacing = std::nullopt) {
        try {
            dictionary.save(spelling, heardAs, replacing);
        } catch (const EntryError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "saved " << spelling;
        return {};
    }

    InMemoryDefaults defaults;
};

struct ApplyCase {
    const char* text;
    const char* expected;
};

TEST_F(PersonalDictionaryTest, ReplacesWholeWordsInAnyCase) {
    const PersonalDictionary dictionary = dictionaryWith({
        {"OpenAI", "open ai"},
        {"New York", ""},
        {"New York City", ""},
        {"Node.js", ""},
        {"a+b", ""},
        {"Kubernetes", "cube ernetes"},
        {"Zürich", "zurich"},
        {"café", ""},
    });
    const ApplyCase cases[] = {
        {"i use open ai and OPEN AI daily", "i use OpenAI and OpenAI daily"},
        {"openai", "OpenAI"},
        {"openaisdk and open_ai", "openaisdk and open_ai"},
        {"2openai stays, openai2 too", "2openai stays, openai2 too"},
        {"_openai", "_openai"},
        {"(openai), 'openai' \"openai\".", "(OpenAI), 'OpenAI' \"OpenAI\"."},
        {"openai's", "OpenAI's"},
        {"new york city", "New York City"},
        {"new york, city", "New York, city"},
        {"new york cityscape", "New York cityscape"},
        {"new yorker", "new yorker"},
        {"node.js and Nodexjs", "Node.js and Nodexjs"},
        {"a+b but not aab", "a+b but not aab"},
        {"A+B", "a+b"},
        {"deploy to CUBE ERNETES now", "deploy to Kubernetes now"},
        {"cube  ernetes", "cube  ernetes"},
        {"ZURICH and zürich", "Zürich and Zürich"},
        {"éopenai", "éopenai"},
        {"openai\u0301", "openai\u0301"},
        {"CAFÉ", "café"},
        {"\xF0\x9F\x98\x80openai\xF0\x9F\x98\x80 after emoji", "\xF0\x9F\x98\x80OpenAI\xF0\x9F\x98\x80 after emoji"},
        {"", ""},
        {"nothing here", "nothing here"},
    };
    for (const ApplyCase& c : cases) {
        EXPECT_EQ(dictionary.applying(c.text), c.expected) << c.text;
    }
}

TEST_F(PersonalDictionaryTest, LeavesTextUnchangedWithoutEntries) {
    const PersonalDictionary empty(defaults);
    EXPECT_EQ(empty.applying("Open AI \xC3 stays byte for byte"), "Open AI \xC3 stays byte for byte");
}

TEST_F(PersonalDictionaryTest, LaterEntryWinsForTheSameKey) {
    // The stored list can hold keys that save would refuse; the later entry decides.
    const PersonalDictionary dictionary = dictionaryWith({{"Alpha", "x ray"}, {"Beta", "X Ray"}});
    EXPECT_EQ(dictionary.applying("x ray"), "Beta");
}

TEST_F(PersonalDictionaryTest, SaveTrimsSortsAndStores) {
    PersonalDictionary dictionary(defaults);
    dictionary.save("beta", "", std::nullopt);
    dictionary.save("  Alpha\n", " alfa ", std::nullopt);
    dictionary.save("item10", "", std::nullopt);
    dictionary.save("item9", "", std::nullopt);
    dictionary.save("Delta", "", std::nullopt);
    dictionary.save("charlie", "", std::nullopt);

    const std::vector<Term> expected = {{"Alpha", "alfa"}, {"beta", ""},  {"charlie", ""},
                                        {"Delta", ""},     {"item9", ""}, {"item10", ""}};
    EXPECT_EQ(dictionary.terms(), expected);
    EXPECT_EQ(PersonalDictionary::decode(*defaults.data(PersonalDictionary::defaultsKey)), expected);
    EXPECT_EQ(PersonalDictionary(defaults).terms(), expected);
    EXPECT_EQ(dictionary.applying("ALFA and BETA"), "Alpha and beta");
}

TEST_F(PersonalDictionaryTest, SaveRefusesEmptySpellingsAndTakenKeysWithoutChangingAnything) {
    PersonalDictionary dictionary = dictionaryWith({{"Nike", "Nike Wist"}, {"Sequoia", ""}});
    const auto stored = defaults.data(PersonalDictionary::defaultsKey);

    EXPECT_EQ(failureOf(dictionary, " \n\t", "something"), EntryError::Kind::empty);
    EXPECT_EQ(failureOf(dictionary, "", ""), EntryError::Kind::empty);
    EXPECT_EQ(failureOf(dictionary, "Nyquist", "nike wist"), EntryError::Kind::duplicate);
    EXPECT_EQ(failureOf(dictionary, "NIKE WIST", ""), EntryError::Kind::duplicate);
    EXPECT_EQ(failureOf(dictionary, "Other", "sequoia"), EntryError::Kind::duplicate);
    EXPECT_EQ(failureOf(dictionary, "sequoia", ""), EntryError::Kind::duplicate);
    EXPECT_EQ(defaults.data(PersonalDictionary::defaultsKey), stored);
    EXPECT_EQ(dictionary.terms().size(), 2u);

    EXPECT_EQ(EntryError(EntryError::Kind::empty).errorDescription(), "Enter the spelling you want to use.");
    EXPECT_EQ(EntryError(EntryError::Kind::duplicate).errorDescription(),
              "Another entry already uses this spelling or transcript phrase.");
}

TEST_F(PersonalDictionaryTest, EditingAnEntryMayKeepItsOwnKeys) {
    PersonalDictionary dictionary = dictionaryWith({{"Nike", "Nike Wist"}, {"Sequoia", ""}});
    dictionary.save("Nyquist", "nike wist", Term{"Nike", "Nike Wist"});
    EXPECT_EQ(dictionary.terms(), (std::vector<Term>{{"Nyquist", "nike wist"}, {"Sequoia", ""}}));

    // An entry whose spelling and heard-as phrase coincide is allowed.
    dictionary.save("Sequoia", "sequoia", Term{"Sequoia", ""});
    EXPECT_EQ(dictionary.terms().back(), (Term{"Sequoia", "sequoia"}));
}

TEST_F(PersonalDictionaryTest, RemoveDropsEveryEqualEntryAndStores) {
    PersonalDictionary dictionary = dictionaryWith({{"A", ""}, {"B", "bee"}, {"A", ""}});
    dictionary.remove({"A", ""});
    EXPECT_EQ(dictionary.terms(), (std::vector<Term>{{"B", "bee"}}));
    dictionary.remove({"B", "other"});
    EXPECT_EQ(dictionary.terms(), (std::vector<Term>{{"B", "bee"}}));
    EXPECT_EQ(PersonalDictionary(defaults).terms(), dictionary.terms());
    EXPECT_EQ(dictionary.applying("a bee"), "a B") << "the removed entry no longer applies";
}

TEST_F(PersonalDictionaryTest, UnreadableStoredDataLoadsEmptyAndStaysUntilTheNextChange) {
    const std::vector<std::string> unreadable = {
        "", "{}", "[1]", R"([{"spelling":"a"}])", R"([{"spelling":"a","heardAs":2}])", R"([{"heardAs":"a"}])",
        R"({"spelling":"a","heardAs":"b"})", "[{\"spelling\":\"\xFF\",\"heardAs\":\"\"}]", "[", std::string(3, '\0'),
    };
    for (const std::string& stored : unreadable) {
        defaults.setData(PersonalDictionary::defaultsKey, stored);
        const PersonalDictionary dictionary(defaults);
        EXPECT_TRUE(dictionary.terms().empty()) << stored;
        EXPECT_EQ(defaults.data(PersonalDictionary::defaultsKey), stored);
    }
    defaults.setString(PersonalDictionary::defaultsKey, "not data");
    EXPECT_TRUE(PersonalDictionary(defaults).terms().empty());
}

TEST_F(PersonalDictionaryTest, StoredFormIsAnArrayOfBothMembers) {
    PersonalDictionary dictionary(defaults);
    dictionary.save("Zed", "", std::nullopt);
    EXPECT_EQ(*defaults.data(PersonalDictionary::defaultsKey), R"([{"heardAs":"","spelling":"Zed"}])");
}

} // namespace
} // namespace talkwren
