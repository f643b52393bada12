/*
 * Checks that a status's headline and, where it has one, its detail have an entry in a
 * pseudo-translation that is loaded once per process; a sentence without an entry fails the
 * running test but does not stop it.
 */
#include "StatusTranslation.h"

#include <QTranslator>

#include <gtest/gtest.h>

namespace talkwren::testing {

namespace {

// The pseudo-translation holds every text marked for the translation tools.
const QTranslator& pseudoTranslation() {
    static const QTranslator* const translator = [] {
        auto* loaded = new QTranslator;
        EXPECT_TRUE(loaded->load(QStringLiteral(TALKWREN_PSEUDO_TRANSLATION))) << TALKWREN_PSEUDO_TRANSLATION;
        return loaded;
    }();
    return *translator;
}

} // namespace

void expectTranslatable(const SessionStatus& status) {
    for (const Message* part : {&status.headline, status.detail ? &*status.detail : nullptr}) {
        // A null part is a status without a detail, and an empty pattern has nothing to translate.
        if (!part || part->pattern().empty()) continue;
        EXPECT_FALSE(pseudoTranslation().translate("talkwren::Message", part->pattern().c_str()).isEmpty())
            << "not marked for translation: " << part->pattern();
    }
}

} // namespace talkwren::testing
