#pragma once

#include "core/DescribedError.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

class Defaults;

// One dictionary entry: the spelling to produce and, optionally, the phrase the transcriber writes instead.
struct DictionaryTerm {
    std::string spelling;
    std::string heardAs;

    bool operator==(const DictionaryTerm&) const = default;
};

// The user's terms (stored::personalDictionary) and their whole-word replacement in transcripts.
class PersonalDictionary {
public:
    class EntryError : public DescribedError {
    public:
        enum class Kind { empty, duplicate };

        explicit EntryError(Kind kind);
        Kind kind() const noexcept { return kind_; }

    private:
        Kind kind_;
    };

    // Reads the stored list; data that does not decode reads as an empty list and is left in place.
    explicit PersonalDictionary(Defaults& defaults);

    // Sorted by spelling in the user's locale (case-insensitive, numbers by value).
    const std::vector<DictionaryTerm>& terms() const { return terms_; }

    // Adds an entry, or replaces `replacing` with it, then stores the list. Throws EntryError and
    // changes nothing when the spelling is empty or a key is already another entry's.
    void save(std::string_view spelling, std::string_view heardAs, const std::optional<DictionaryTerm>& replacing);
    // Removes every entry equal to `term` and stores the list.
    void remove(const DictionaryTerm& term);

    // The text with every whole-word, case-insensitive occurrence of a spelling or heard-as phrase
    // replaced by its spelling. Never fails: on any trouble the text comes back unchanged.
    std::string applying(std::string_view text) const;

    // The stored form, a JSON array of {"spelling", "heardAs"} objects.
    static std::string encode(const std::vector<DictionaryTerm>& terms);
    static std::vector<DictionaryTerm> decode(std::string_view json);

private:
    class Replacer;

    void store(std::vector<DictionaryTerm> terms);

    Defaults* defaults_;
    std::vector<DictionaryTerm> terms_;
    // Built on first use after each change and shared by copies, so the expression is compiled once per
    // list rather than once per call or per edit. Safe to use from several threads.
    std::shared_ptr<Replacer> replacer_;
};

} // namespace talkwren
