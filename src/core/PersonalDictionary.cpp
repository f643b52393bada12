#include "core/PersonalDictionary.h"

#include "core/Defaults.h"
#include "core/JsonReading.h"
#include "core/LocalizedStandardOrder.h"
#include "core/Translatable.h"
#include "core/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>

namespace talkwren {

namespace {

using json::Json;

std::string describe(PersonalDictionary::EntryError::Kind kind) {
    switch (kind) {
    case PersonalDictionary::EntryError::Kind::empty:
        return QT_TRANSLATE_NOOP("talkwren::Message", "Enter the spelling you want to use.");
    case PersonalDictionary::EntryError::Kind::duplicate:
        return QT_TRANSLATE_NOOP("talkwren::Message", "Another entry already uses this spelling or transcript phrase.");
    }
    return {};
}

icu::UnicodeString icuString(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

void sortBySpelling(std::vector<DictionaryTerm>& terms) {
    const LocalizedStandardOrder order;
    std::stable_sort(terms.begin(), terms.end(),
                     [&](const DictionaryTerm& a, const DictionaryTerm& b) { return order(a.spelling, b.spelling); });
}

// The case foldings longer than one code point (a dotted capital I folds to "i" and a combining dot,
// a sharp s to "ss", the "ffi" ligature to "ffi"). A text character with such a folding matches a
// key's run of code points only within one literal of the expression, never across a branch.
const std::vector<icu::UnicodeString>& expandingFoldings() {
    static const std::vector<icu::UnicodeString> foldings = [] {
        std::vector<icu::UnicodeString> found;
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeSet casemapped(icu::UnicodeString(u"[:Changes_When_Casemapped:]"), status);
        for (int32_t i = 0; U_SUCCESS(status) && i < casemapped.size(); ++i) {
            icu::UnicodeString folded(casemapped.charAt(i));
            if (folded.foldCase().countChar32() > 1) found.push_back(folded);
        }
        return found;
    }();
    return foldings;
}

// A folded key cut into the pieces the prefix tree may branch between: single code points, except
// that every run matching an expanding folding (overlapping runs joined) stays one piece.
std::vector<icu::UnicodeString> foldedPieces(const icu::UnicodeString& folded) {
    std::vector<bool> joinedToPrevious(static_cast<std::size_t>(folded.length()) + 1, false);
    for (const icu::UnicodeString& folding : expandingFoldings()) {
        for (int32_t at = folded.indexOf(folding); at >= 0; at = folded.indexOf(folding, at + 1)) {
            for (int32_t inside = at + 1; inside < at + folding.length(); ++inside) joinedToPrevious[inside] = true;
        }
    }
    std::vector<icu::UnicodeString> pieces;
    for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
        if (pieces.empty() || !joinedToPrevious[i]) pieces.emplace_back();
        pieces.back().append(folded.char32At(i));
    }
    return pieces;
}

int32_t characterCount(const icu::UnicodeString& text, icu::BreakIterator& characters) {
    characters.setText(text);
    int32_t count = 0;
    while (characters.next() != icu::BreakIterator::DONE) ++count;
    return count;
}

// A prefix tree of the case-folded keys, by piece, written out as one regular expression.
class KeyTree {
public:
    void add(const std::vector<icu::UnicodeString>& pieces) {
        Node* node = &root_;
        for (const icu::UnicodeString& piece : pieces) {
            auto child = std::find_if(node->children.begin(), node->children.end(),
                                      [&piece](const auto& entry) { return entry.first == piece; });
            if (child == node->children.end()) {
                node->children.emplace_back(piece, std::make_unique<Node>());
                child = std::prev(node->children.end());
            }
            node = child->second.get();
        }
        node->endsKey = true;
    }

    void write(icu::UnicodeString& pattern) const { writeChildren(root_, pattern); }

private:
    struct Node {
        bool endsKey = false;
        std::vector<std::pair<icu::UnicodeString, std::unique_ptr<Node>>> children;
    };

    static void appendEscaped(icu::UnicodeString& pattern, const icu::UnicodeString& piece) {
        static const icu::UnicodeString metacharacters(u"\\^$.|?*+()[]{}");
        for (int32_t i = 0; i < piece.length(); i = piece.moveIndex32(i, 1)) {
            const UChar32 c = piece.char32At(i);
            if (metacharacters.indexOf(c) >= 0) pattern.append(u'\\');
            pattern.append(c);
        }
    }

    static void writeChildren(const Node& node, icu::UnicodeString& pattern) {
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i > 0) pattern.append(u'|');
            const auto& [piece, child] = node.children[i];
            appendEscaped(pattern, piece);
            writeTail(*child, pattern);
        }
    }

    // What may follow a piece: nothing, one path, or a group of paths that is optional when
    // a key also ends here. Greedy, so the longer keys are tried first.
    static void writeTail(const Node& node, icu::UnicodeString& pattern) {
        if (node.children.empty()) return;
        const bool single = node.children.size() == 1 && !node.endsKey;
        if (single) {
            const auto& [piece, child] = node.children.front();
            appendEscaped(pattern, piece);
            writeTail(*child, pattern);
            return;
        }
        pattern.append(u"(?:");
        writeChildren(node, pattern);
        pattern.append(node.endsKey ? u")?" : u")");
    }

    Node root_;
};

// The keys as the alternatives of one expression, longest first by characters. A tree tries its
// longer folded keys first, which is the same order while every key has as many folded code points as
// characters. Keys of a length where some key has more (expanding foldings, combining marks, emoji
// sequences) get a tree of their own, placed among the others by length.
icu::UnicodeString alternatives(const std::vector<icu::UnicodeString>& keys) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return {};
    struct Key {
        int32_t length;
        std::vector<icu::UnicodeString> pieces;
        bool regular;
    };
    std::vector<Key> ordered;
    for (const icu::UnicodeString& key : keys) {
        icu::UnicodeString folded(key);
        folded.foldCase();
        const int32_t length = characterCount(key, *characters);
        ordered.push_back({length, foldedPieces(folded), folded.countChar32() == length});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Key& a, const Key& b) { return a.length > b.length; });

    icu::UnicodeString pattern;
    for (auto band = ordered.begin(); band != ordered.end();) {
        // A run of whole lengths: either every key regular, or the keys of one length.
        auto end = std::find_if(band, ordered.end(), [&](const Key& key) { return key.length != band->length; });
        const bool regular = std::all_of(band, end, [](const Key& key) { return key.regular; });
        while (regular && end != ordered.end()) {
            auto next = std::find_if(end, ordered.end(), [&](const Key& key) { return key.length != end->length; });
            if (!std::all_of(end, next, [](const Key& key) { return key.regular; })) break;
            end = next;
        }
        KeyTree tree;
        std::for_each(band, end, [&tree](const Key& key) { tree.add(key.pieces); });
        if (!pattern.isEmpty()) pattern.append(u'|');
        tree.write(pattern);
        band = end;
    }
    return pattern;
}

} // namespace

// The replacement map and the one expression that finds every key, built once per list on first use.
class PersonalDictionary::Replacer {
public:
    explicit Replacer(std::vector<DictionaryTerm> terms) : terms_(std::move(terms)) {}

    std::string apply(std::string_view text) {
        std::call_once(built_, [this] { build(); });
        return replace(text);
    }

private:
    void build() {
        for (const DictionaryTerm& term : terms_) {
            addKey(term.spelling, term.spelling);
            if (!term.heardAs.empty()) addKey(term.heardAs, term.spelling);
        }
        if (spellings_.empty()) return;
        UErrorCode status = U_ZERO_ERROR;
        pattern_.reset(icu::RegexPattern::compile(patternText(), UREGEX_CASE_INSENSITIVE, status));
        if (U_FAILURE(status)) pattern_.reset();
    }

    std::string replace(std::string_view text) const {
        if (!pattern_) return std::string(text);
        const icu::UnicodeString input = icuString(text);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
        if (U_FAILURE(status)) return std::string(text);

        // Copying forward between matches gives the same text as replacing the ranges from the last to
        // the first, in one pass.
        icu::UnicodeString output;
        int32_t copiedUpTo = 0;
        while (matcher->find(status) && U_SUCCESS(status)) {
            const int32_t start = matcher->start(status);
            const int32_t end = matcher->end(status);
            icu::UnicodeString matched(input, start, end - start);
            const auto spelling = spellings_.find(matched.toLower(icu::Locale::getRoot()));
            if (spelling == spellings_.end()) continue;
            output.append(input, copiedUpTo, start - copiedUpTo).append(spelling->second);
            copiedUpTo = end;
        }
        if (U_FAILURE(status)) return std::string(text);
        output.append(input, copiedUpTo, input.length() - copiedUpTo);
        std::string result;
        return output.toUTF8String(result);
    }

    struct Hash {
        std::size_t operator()(const icu::UnicodeString& text) const {
            return static_cast<std::size_t>(text.hashCode());
        }
    };

    void addKey(std::string_view key, std::string_view spelling) {
        icu::UnicodeString lowered = icuString(key).toLower(icu::Locale::getRoot());
        if (lowered.isEmpty()) return;
        spellings_.insert_or_assign(std::move(lowered), icuString(spelling));
    }

    // One alternation of every key, written as prefix trees: "new york city", "new york" and "nest"
    // become "ne(?:w york(?: city)?|st)". The expression matches what the flat alternation of the keys,
    // longest first, would match (a longer key is tried before its own prefix, and case-insensitive
    // matching never branches inside a run a text character folds to), but the engine no longer tries
    // every key at every position. The word edges are matched without case folding: their classes
    // already hold every character that folds like one of theirs, and closing them over case again
    // was nine tenths of the compile (2.6 ms against 0.2 ms).
    icu::UnicodeString patternText() const {
        std::vector<icu::UnicodeString> keys;
        for (const auto& entry : spellings_) keys.push_back(entry.first);
        icu::UnicodeString pattern(u"(?-i:(?<![\\p{L}\\p{M}\\p{N}_]))(?:");
        pattern.append(alternatives(keys));
        return pattern.append(u")(?-i:(?![\\p{L}\\p{M}\\p{N}_]))");
    }

    std::vector<DictionaryTerm> terms_;
    std::once_flag built_;
    std::unordered_map<icu::UnicodeString, icu::UnicodeString, Hash> spellings_;
    std::unique_ptr<icu::RegexPattern> pattern_;
};

PersonalDictionary::EntryError::EntryError(Kind kind) : DescribedError(describe(kind)), kind_(kind) {}

PersonalDictionary::PersonalDictionary(Defaults& defaults) : defaults_(&defaults) {
    if (const std::optional<std::string> encoded = defaults.read(stored::personalDictionary)) {
        try {
            terms_ = decode(*encoded);
        } catch (const DecodingError&) {
            terms_.clear();
        }
    }
    replacer_ = std::make_shared<Replacer>(terms_);
}

void PersonalDictionary::save(std::string_view spelling, std::string_view heardAs,
                              const std::optional<DictionaryTerm>& replacing) {
    DictionaryTerm entry{unicode::trimmed(spelling), unicode::trimmed(heardAs)};
    if (entry.spelling.empty()) throw EntryError(EntryError::Kind::empty);

    std::vector<DictionaryTerm> remaining;
    std::copy_if(terms_.begin(), terms_.end(), std::back_inserter(remaining),
                 [&](const DictionaryTerm& term) { return !replacing || term != *replacing; });

    std::set<std::string> newKeys{unicode::lowercased(entry.spelling)};
    if (!entry.heardAs.empty()) newKeys.insert(unicode::lowercased(entry.heardAs));
    const bool taken = std::any_of(remaining.begin(), remaining.end(), [&](const DictionaryTerm& term) {
        return newKeys.contains(unicode::lowercased(term.spelling)) ||
               newKeys.contains(unicode::lowercased(term.heardAs));
    });
    if (taken) throw EntryError(EntryError::Kind::duplicate);

    remaining.push_back(std::move(entry));
    sortBySpelling(remaining);
    store(std::move(remaining));
}

void PersonalDictionary::remove(const DictionaryTerm& term) {
    std::vector<DictionaryTerm> remaining = terms_;
    std::erase(remaining, term);
    store(std::move(remaining));
}

std::string PersonalDictionary::applying(std::string_view text) const { return replacer_->apply(text); }

void PersonalDictionary::store(std::vector<DictionaryTerm> terms) {
    defaults_->write(stored::personalDictionary, encode(terms));
    terms_ = std::move(terms);
    replacer_ = std::make_shared<Replacer>(terms_);
}

std::string PersonalDictionary::encode(const std::vector<DictionaryTerm>& terms) {
    Json list = Json::array();
    for (const DictionaryTerm& term : terms) list.push_back({{"spelling", term.spelling}, {"heardAs", term.heardAs}});
    return json::write(list);
}

std::vector<DictionaryTerm> PersonalDictionary::decode(std::string_view text) {
    const Json list = json::parse(text);
    std::vector<DictionaryTerm> terms;
    for (const Json& term : json::requireArray(list, "dictionary")) {
        json::requireObject(term, "entry");
        terms.push_back({json::string(json::member(term, "spelling"), "spelling"),
                         json::string(json::member(term, "heardAs"), "heardAs")});
    }
    return terms;
}

} // namespace talkwren
