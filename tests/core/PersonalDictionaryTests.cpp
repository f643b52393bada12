/*
 * Checks how a personal dictionary loads, edits and stores its terms, and how it replaces spoken
 * or miscased phrases in a text with the chosen spelling. Stored bytes in an in-memory store feed
 * the constructor, save and remove write back to that store, and a second dictionary built on it
 * shows what was kept. Hand-written tables pin down word boundaries, case and storage rules. The
 * last test compares the dictionary on generated input with a slower reference that builds one
 * large regular expression, so a change to the matching must keep both in agreement.
 */
#include "core/InMemoryDefaults.h"
#include "core/PersonalDictionary.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <random>
#include <unordered_map>

namespace talkwren {
namespace {

using Term = DictionaryTerm;
using EntryError = PersonalDictionary::EntryError;

class PersonalDictionaryTest : public testing::Test {
protected:
    // Writes the encoded list straight to the store and so bypasses save. This lets a test load
    // lists that save would refuse or reorder, such as two entries with the same key.
    PersonalDictionary dictionaryWith(const std::vector<Term>& terms) {
        defaults.write(stored::personalDictionary, PersonalDictionary::encode(terms));
        return PersonalDictionary(defaults);
    }

    // Returns the kind of error that save throws, so that a refusal can be checked in one
    // EXPECT_EQ.
    static EntryError::Kind failureOf(PersonalDictionary& dictionary, std::string_view spelling,
                                      std::string_view heardAs, const std::optional<Term>& replacing = std::nullopt) {
        try {
            dictionary.save(spelling, heardAs, replacing);
        } catch (const EntryError& error) {
            return error.kind();
        }
        // The value returned below is just the zero enumerator and could equal the kind a caller
        // expects. Recording the failure here makes an unexpected success fail the test in any
        // case.
        ADD_FAILURE() << "saved " << spelling;
        return {};
    }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty store.
    InMemoryDefaults defaults;
};

struct ApplyCase {
    const char* text;
    const char* expected;
};

// A key matches only where no letter, mark, digit or underscore touches it, so "openai's" changes
// but "openai2" and "openai" followed by a combining accent do not. The longest key that fits
// wins: "new york city" becomes "New York City", while in "new york cityscape" the long key fails
// at its end and "New York" is used instead. Spaces and punctuation in a key are literal, so two
// spaces do not match one.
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

// The lone \xC3 is not valid UTF-8. Decoding the text and encoding it again would replace that
// byte, so an empty dictionary has to return its input untouched.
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

    // The order ignores case, since "charlie" comes before "Delta", and compares digits as
    // numbers, since 9 comes before 10. Both fields of the first entry have lost their outer white
    // space.
    const std::vector<Term> expected = {{"Alpha", "alfa"}, {"beta", ""},  {"charlie", ""},
                                        {"Delta", ""},     {"item9", ""}, {"item10", ""}};
    EXPECT_EQ(dictionary.terms(), expected);
    EXPECT_EQ(PersonalDictionary::decode(*defaults.read(stored::personalDictionary)), expected);
    EXPECT_EQ(PersonalDictionary(defaults).terms(), expected);
    EXPECT_EQ(dictionary.applying("ALFA and BETA"), "Alpha and beta");
}

// Spellings and heard-as phrases share one set of keys that ignores case, so the four duplicate
// cases cover a new phrase or spelling against an existing phrase or spelling. White space alone
// counts as an empty spelling, even with a phrase given.
TEST_F(PersonalDictionaryTest, SaveRefusesEmptySpellingsAndTakenKeysWithoutChangingAnything) {
    PersonalDictionary dictionary = dictionaryWith({{"Nike", "Nike Wist"}, {"Sequoia", ""}});
    const auto before = defaults.read(stored::personalDictionary);

    EXPECT_EQ(failureOf(dictionary, " \n\t", "something"), EntryError::Kind::empty);
    EXPECT_EQ(failureOf(dictionary, "", ""), EntryError::Kind::empty);
    EXPECT_EQ(failureOf(dictionary, "Nyquist", "nike wist"), EntryError::Kind::duplicate);
    EXPECT_EQ(failureOf(dictionary, "NIKE WIST", ""), EntryError::Kind::duplicate);
    EXPECT_EQ(failureOf(dictionary, "Other", "sequoia"), EntryError::Kind::duplicate);
    EXPECT_EQ(failureOf(dictionary, "sequoia", ""), EntryError::Kind::duplicate);
    // A refused save must leave both the stored bytes and the terms in memory as they were.
    EXPECT_EQ(defaults.read(stored::personalDictionary), before);
    EXPECT_EQ(dictionary.terms().size(), 2u);

    EXPECT_EQ(EntryError(EntryError::Kind::empty).errorDescription(), "Enter the spelling you want to use.");
    EXPECT_EQ(EntryError(EntryError::Kind::duplicate).errorDescription(),
              "Another entry already uses this spelling or transcript phrase.");
}

// The entry being replaced is left out of the duplicate check. Without that, "nike wist" would
// collide with the "Nike Wist" of the very entry being edited.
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
    // Removal compares both fields, so a term with the same spelling but another phrase removes
    // nothing.
    dictionary.remove({"B", "other"});
    EXPECT_EQ(dictionary.terms(), (std::vector<Term>{{"B", "bee"}}));
    EXPECT_EQ(PersonalDictionary(defaults).terms(), dictionary.terms());
    EXPECT_EQ(dictionary.applying("a bee"), "a B") << "the removed entry no longer applies";
}

// One bad element makes the whole list unreadable: a member that is absent, a member of the wrong
// type, or bytes that are not UTF-8.
TEST_F(PersonalDictionaryTest, UnreadableStoredDataLoadsEmptyAndStaysUntilTheNextChange) {
    const std::vector<std::string> unreadable = {
        "",
        "{}",
        "[1]",
        R"([{"spelling":"a"}])",
        R"([{"spelling":"a","heardAs":2}])",
        R"([{"heardAs":"a"}])",
        R"({"spelling":"a","heardAs":"b"})",
        "[{\"spelling\":\"\xFF\",\"heardAs\":\"\"}]",
        "[",
        std::string(3, '\0'),
    };
    for (const std::string& bytes : unreadable) {
        defaults.write(stored::personalDictionary, bytes);
        const PersonalDictionary dictionary(defaults);
        EXPECT_TRUE(dictionary.terms().empty()) << bytes;
        // Loading must not write the empty list back, or data that could not be read would be lost
        // just by opening it.
        EXPECT_EQ(defaults.read(stored::personalDictionary), bytes);
    }
    // Puts a text value under the key that normally holds data, so the stored value has the wrong
    // kind and not just the wrong content.
    defaults.write(TextSetting{stored::personalDictionary.key}, "not data");
    EXPECT_TRUE(PersonalDictionary(defaults).terms().empty());
}

TEST_F(PersonalDictionaryTest, StoredFormIsAnArrayOfBothMembers) {
    PersonalDictionary dictionary(defaults);
    dictionary.save("Zed", "", std::nullopt);
    // The exact bytes matter here: heardAs comes first, and an empty phrase is written out,
    // because an entry without that member would not load again.
    EXPECT_EQ(*defaults.read(stored::personalDictionary), R"([{"heardAs":"","spelling":"Zed"}])");
}

// Keys whose case-folded form is longer than the key (a dotted capital I, a sharp s, ligatures) or
// that hold a combining mark are matched as the one flat alternation matches them.
TEST_F(PersonalDictionaryTest, MatchesKeysWhoseFoldedFormIsLongerAsTheFlatAlternationDoes) {
    // Ibiza and Strand share the folded beginnings "i" and "stra" with the two longer-folding
    // keys, so the matcher has to tell apart keys that start alike.
    const PersonalDictionary dictionary = dictionaryWith({
        {"\xC4\xB0stanbul", ""}, // İstanbul
        {"Ibiza", ""},
        {"Stra\xC3\x9F"
         "e",
         ""}, // Straße
        {"Strand", ""},
    });
    const ApplyCase cases[] = {
        {"\xC4\xB0STANBUL trip", "\xC4\xB0stanbul trip"},
        {"ibiza and i\xCC\x87stanbul", "Ibiza and \xC4\xB0stanbul"},
        {"STRA\xC3\x9F"
         "E strand",
         "Stra\xC3\x9F"
         "e Strand"},
    };
    for (const ApplyCase& c : cases) EXPECT_EQ(dictionary.applying(c.text), c.expected) << c.text;
}

icu::UnicodeString icuText(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string utf8Text(const icu::UnicodeString& text) {
    std::string result;
    return text.toUTF8String(result);
}

// Counts user-perceived characters, not code points: "e" followed by a combining acute is one
// character here but two code points.
int32_t characterCount(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    characters->setText(text);
    int32_t count = 0;
    while (characters->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

// The replacement as the flat expression does it: every key escaped, longest first by characters
// (keys of equal length in any order; here the longer case-folded form first), joined by "|".
std::string flatApplying(const std::vector<Term>& terms, std::string_view text) {
    // Maps each lowercased key to the spelling that replaces it. Assigning through operator[] lets
    // a later term overwrite an earlier one with the same key, which is the rule the dictionary
    // follows too.
    std::unordered_map<std::string, icu::UnicodeString> spellings;
    for (const Term& term : terms) {
        spellings[utf8Text(icuText(term.spelling).toLower(icu::Locale::getRoot()))] = icuText(term.spelling);
        if (!term.heardAs.empty())
            spellings[utf8Text(icuText(term.heardAs).toLower(icu::Locale::getRoot()))] = icuText(term.spelling);
    }
    std::vector<std::pair<std::pair<int32_t, int32_t>, icu::UnicodeString>> ordered;
    for (const auto& entry : spellings) {
        const icu::UnicodeString key = icuText(entry.first);
        icu::UnicodeString folded(key);
        ordered.emplace_back(std::pair(characterCount(key), folded.foldCase().countChar32()), key);
    }
    // A regular expression takes the first alternative that succeeds, not the longest, so longer
    // keys must come first. Otherwise "new york" would win over "new york city".
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<icu::UnicodeString> keys;
    for (const auto& entry : ordered) keys.push_back(entry.second);
    icu::UnicodeString pattern(u"(?<![\\p{L}\\p{M}\\p{N}_])(?:");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) pattern.append(u'|');
        for (int32_t at = 0; at < keys[i].length(); at = keys[i].moveIndex32(at, 1)) {
            const UChar32 c = keys[i].char32At(at);
            // Escaping ASCII punctuation and spaces keeps them literal, so the dot in "node.js"
            // cannot match the x in "nodexjs". Letters and digits stay bare because a backslash
            // would give many of them a special meaning.
            if (c < 0x80 && !std::isalnum(static_cast<int>(c))) pattern.append(u'\\');
            pattern.append(c);
        }
    }
    pattern.append(u")(?![\\p{L}\\p{M}\\p{N}_])");
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = icuText(text);
    icu::RegexMatcher matcher(pattern, input, UREGEX_CASE_INSENSITIVE, status);
    icu::UnicodeString output;
    int32_t copiedUpTo = 0;
    while (matcher.find(status)) {
        const int32_t start = matcher.start(status);
        const int32_t end = matcher.end(status);
        icu::UnicodeString matched(input, start, end - start);
        const auto spelling = spellings.find(utf8Text(matched.toLower(icu::Locale::getRoot())));
        // Case-insensitive matching can accept text whose lowercase form is not a key. Such a
        // match is skipped without moving copiedUpTo, so the next append copies it unchanged.
        if (spelling == spellings.end()) continue;
        output.append(input, copiedUpTo, start - copiedUpTo).append(spelling->second);
        copiedUpTo = end;
    }
    EXPECT_TRUE(U_SUCCESS(status));
    // Adds the rest after the last replacement, which is the whole input when nothing was
    // replaced.
    return utf8Text(output.append(input, copiedUpTo, input.length() - copiedUpTo));
}

// Random dictionaries over the letters where case mapping and folding change the length, against
// texts made of their keys in changed case, other letters and boundaries.
TEST_F(PersonalDictionaryTest, ReplacesWhatTheFlatAlternationReplacesOnGeneratedKeys) {
    // Plain letters stand beside ligatures and other special forms, so a text can spell out what a
    // key holds as one character: the ligature \xEF\xAC\x81 folds to the two letters "fi".
    const std::vector<std::string> letters = {
        "i",
        "I",
        "\xC4\xB1",
        "\xC4\xB0",
        "i\xCC\x87",
        "s",
        "S",
        "\xC3\x9F",
        "\xE1\xBA\x9E",
        "f",
        "t",
        "l",
        "\xEF\xAC\x81",
        "\xEF\xAC\x80",
        "\xEF\xAC\x83",
        "\xEF\xAC\x86",
        "e",
        "\xC3\xA9",
        "e\xCC\x81",
        "\xCC\x81",
        "\xCF\x83",
        "\xCF\x82",
        "\xCE\xA3",
        "k",
        "\xE2\x84\xAA",
        "\xC7\xB0",
        "j",
        "\xF0\x9F\x98\x80",
        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
        ".",
        "-",
        " ",
    };
    // The fixed seed makes a failure repeatable with the same standard library; other libraries
    // may draw different numbers from the same engine.
    std::mt19937 random(13);
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    auto word = [&] {
        std::string text;
        for (std::size_t length = 1 + pick(5); length > 0; --length) text += letters[pick(letters.size())];
        return text;
    };
    // Uppercasing and folding can change the length as well as the case: a sharp s becomes "SS" or
    // "ss".
    auto changeCase = [&](const std::string& text) {
        switch (pick(3)) {
        case 0: return utf8Text(icuText(text).toUpper(icu::Locale::getRoot()));
        case 1: return utf8Text(icuText(text).foldCase());
        default: return text;
        }
    };
    for (int round = 0; round < 200; ++round) {
        InMemoryDefaults roundDefaults;
        PersonalDictionary dictionary(roundDefaults);
        for (std::size_t count = 1 + pick(8); count > 0; --count) {
            try {
                // Random words may be blank or clash with an earlier key. Those refusals are
                // expected and ignored, so a round can end with fewer terms than it tried to save.
                dictionary.save(word(), pick(2) == 0 ? word() : "", std::nullopt);
            } catch (const EntryError&) {
            }
        }
        std::vector<std::string> keys;
        for (const Term& term : dictionary.terms()) {
            keys.push_back(term.spelling);
            if (!term.heardAs.empty()) keys.push_back(term.heardAs);
        }
        for (int sample = 0; sample < 10; ++sample) {
            std::string text;
            for (std::size_t parts = 1 + pick(6); parts > 0; --parts) {
                // About two parts in three come from real keys, since purely random words would
                // seldom match anything.
                text += pick(3) == 0 ? word() : changeCase(keys[pick(keys.size())]);
                // Half of the separators are spaces; the others are drawn from the letters, so
                // keys often touch a character that must block the match.
                text += pick(2) == 0 ? " " : letters[pick(letters.size())];
            }
            // The reference gets the terms as the dictionary kept them, after trimming and
            // sorting, so both sides work from the same list.
            ASSERT_EQ(dictionary.applying(text), flatApplying(dictionary.terms(), text))
                << "text: " << text << " in round " << round;
        }
    }
}

} // namespace
} // namespace talkwren
