#include "core/LocalizedStandardOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace talkwren {

struct LocalizedStandardOrder::Collation {
    // Absent when ICU has no collator to offer; byte order stands in then.
    std::unique_ptr<icu::Collator> collator;
};

namespace {

icu::UnicodeString icuString(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::unique_ptr<icu::Collator> makeCollator() {
    UErrorCode status = U_ZERO_ERROR;
    // The C/POSIX locale tailors ASCII into code point order (all capitals first); sort as the
    // root locale does there so the order stays case-insensitive.
    const icu::Locale& userLocale = icu::Locale::getDefault();
    const bool posix = std::string_view(userLocale.getVariant()) == "POSIX";
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(posix ? icu::Locale::getRoot() : userLocale, status));
    if (U_FAILURE(status)) return nullptr;
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return U_SUCCESS(status) ? std::move(collator) : nullptr;
}

} // namespace

LocalizedStandardOrder::LocalizedStandardOrder() : collation_(std::make_shared<Collation>(Collation{makeCollator()})) {}

LocalizedStandardOrder::~LocalizedStandardOrder() = default;

bool LocalizedStandardOrder::operator()(std::string_view a, std::string_view b) const {
    if (!collation_->collator) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    return collation_->collator->compare(icuString(a), icuString(b), status) == UCOL_LESS;
}

} // namespace talkwren
