#include "FuzzStoredForm.h"

#include "core/InMemoryDefaults.h"
#include "core/PersonalDictionary.h"

#include <algorithm>
#include <vector>

namespace {

using talkwren::DictionaryTerm;
using talkwren::PersonalDictionary;

// Terms as lines of "spelling<TAB>heard-as" up to a NUL byte, then the text they apply to: any keys
// build an expression (or none) and any text comes back, never a failure.
void applyTerms(std::string_view input) {
    const std::size_t end = input.find('\0');
    const std::string_view lines = input.substr(0, end);
    const std::string_view text = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    std::vector<DictionaryTerm> terms;
    for (std::size_t start = 0; start <= lines.size();) {
        const std::size_t stop = std::min(lines.find('\n', start), lines.size());
        const std::string_view line = lines.substr(start, stop - start);
        const std::size_t tab = line.find('\t');
        terms.push_back({std::string(line.substr(0, tab)),
                         tab == std::string_view::npos ? std::string() : std::string(line.substr(tab + 1))});
        start = stop + 1;
    }
    talkwren::InMemoryDefaults defaults;
    defaults.write(talkwren::stored::personalDictionary, PersonalDictionary::encode(terms));
    PersonalDictionary(defaults).applying(text);
}

} // namespace

// The first byte picks the stored form of the personal dictionary or its terms applied to a text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 1) {
        applyTerms(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    return fuzzStoredForm(
        data + 1, size - 1, [](std::string_view stored) { return PersonalDictionary::decode(stored); },
        [](const std::vector<DictionaryTerm>& terms) { return PersonalDictionary::encode(terms); });
}
