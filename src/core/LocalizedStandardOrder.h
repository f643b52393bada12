#pragma once

#include <memory>
#include <string_view>

namespace talkwren {

// The Finder-like order of names shown to the user: the user's locale, case-insensitive, digits
// compared by numeric value ("gpt-4.1" before "gpt-4o", "item 9" before "item 10"). A less-than
// predicate for the standard sorting algorithms.
class LocalizedStandardOrder {
public:
    LocalizedStandardOrder();
    ~LocalizedStandardOrder();

    bool operator()(std::string_view a, std::string_view b) const;

private:
    struct Collation;
    // Shared so that copies of the predicate, which the sorting algorithms make, stay cheap.
    std::shared_ptr<const Collation> collation_;
};

} // namespace talkwren
