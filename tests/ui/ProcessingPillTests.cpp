// The processing pill after a dictation: how it ended, when its draft did not reach the field.
#include "SetupGuideHarness.h"

#include "platform/fake/FakeMainThread.h"
#include "ui/TranslatedMessage.h"
#include "ui/hud/ProcessingPill.h"
#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace talkwren {
namespace {

const QString transcribing = QStringLiteral("Transcribing\u2026");
const QString keptOutcome = QStringLiteral("Draft available \u00b7 Application focus changed");

// Runs the event loop until the pill is gone; false when it stays past the limit.
bool goesWithin(const QWidget& pill, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (pill.isVisible()) {
        if (timer.elapsed() > milliseconds) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

struct PillOnFakeClock {
    explicit PillOnFakeClock(bool reduceMotion = false, bool compositing = true)
        : pill([reduceMotion] { return reduceMotion; }, [compositing] { return compositing; }, clock) {}

    std::shared_ptr<FakeMainThread> clock = std::make_shared<FakeMainThread>();
    ProcessingPill pill;
};

// It stays about four seconds, then fades out; at once where motion is reduced, and where no
// compositing manager could draw the fade.
TEST(ProcessingPillOutcome, StaysItsTimeThenGoes) {
    struct Case {
        const char* name;
        bool reduceMotion;
        bool compositing;
        bool fades;
    };
    for (const Case& test : {Case{"composited", false, true, true}, Case{"reduced motion", true, true, false},
                             Case{"without a compositing manager", false, false, false}}) {
        PillOnFakeClock fixture(test.reduceMotion, test.compositing);
        ProcessingPill& pill = fixture.pill;
        pill.showText(transcribing);
        pill.showOutcome(keptOutcome, ProcessingPill::Look::plain);
        EXPECT_EQ(pill.text(), keptOutcome) << test.name;
        EXPECT_FALSE(pill.isFading()) << test.name << ": the outcome replaces the step at once";
        fixture.clock->advance(3.9);
        EXPECT_TRUE(pill.isVisible()) << test.name;
        EXPECT_FALSE(pill.isFadingOut()) << test.name;
        fixture.clock->advance(0.1);
        EXPECT_EQ(pill.isFadingOut(), test.fades) << test.name;
        EXPECT_EQ(pill.isVisible(), test.fades) << test.name;
        EXPECT_TRUE(goesWithin(pill, 2000)) << test.name;
        EXPECT_FALSE(pill.isShowingOutcome()) << test.name;
    }
}

// A new step, or a new outcome, takes the pill over at once, and the earlier outcome's time
// ends nothing.
TEST(ProcessingPillOutcome, ANewTextReplacesItAndOutlivesItsTime) {
    struct Case {
        const char* name;
        std::function<void(ProcessingPill&)> next;
        QString text;
        bool outcome;
    };
    const Case cases[] = {
        {"a new processing text", [](ProcessingPill& pill) { pill.showText(transcribing); }, transcribing, false},
        {"a new outcome",
         [](ProcessingPill& pill) { pill.showOutcome("Request failed", ProcessingPill::Look::warning); },
         "Request failed", true},
    };
    for (const Case& test : cases) {
        PillOnFakeClock fixture;
        ProcessingPill& pill = fixture.pill;
        pill.showOutcome(keptOutcome, ProcessingPill::Look::plain);
        fixture.clock->advance(3);
        test.next(pill);
        EXPECT_EQ(pill.text(), test.text) << test.name;
        EXPECT_FALSE(pill.isFading()) << test.name;
        EXPECT_EQ(pill.isShowingOutcome(), test.outcome) << test.name;
        fixture.clock->advance(1.5);
        EXPECT_TRUE(pill.isVisible()) << test.name << ": the first outcome's time has passed, not this one's";
        EXPECT_FALSE(pill.isFadingOut()) << test.name;
    }
}

TEST(ProcessingPillOutcome, ItsTextKeepsItsContrastInEitherLookLightAndDark) {
    for (const bool dark : {false, true}) {
        Appearance::shared().force(dark);
        for (const auto look : {ProcessingPill::Look::plain, ProcessingPill::Look::warning}) {
            EXPECT_GE(SettingsStyle::contrast(ProcessingPill::textColor(look), ProcessingPill::fillColor(look)), 4.5)
                << (look == ProcessingPill::Look::warning ? "warning" : "plain") << (dark ? ", dark" : ", light");
        }
    }
    Appearance::shared().force(std::nullopt);
}

// Where a compositing manager draws transparency, the pill casts a soft shadow: the window grows
// by the shadow's room and the pill keeps its size and place on the screen.
TEST(ProcessingPill, CastsAShadowOnlyWhereACompositingManagerDrawsIt) {
    PillOnFakeClock plain(false, false);
    PillOnFakeClock shaded(false, true);
    for (PillOnFakeClock* fixture : {&plain, &shaded}) fixture->pill.showText("Drafting\u2026");
    EXPECT_EQ(plain.pill.capsuleRect(), plain.pill.rect()) << "no room for a shadow that cannot be drawn";
    EXPECT_EQ(shaded.pill.capsuleRect().size(), plain.pill.size());
    EXPECT_EQ(shaded.pill.mapToGlobal(shaded.pill.capsuleRect().topLeft()), plain.pill.pos());

    const QImage image = shaded.pill.grab().toImage();
    const QRect capsule = shaded.pill.capsuleRect();
    const QPoint underneath(capsule.center().x(), capsule.bottom() + 3);
    const QPoint corner(0, 0);
    EXPECT_GT(qAlpha(image.pixel(underneath)), 0) << "a shade just under the pill";
    EXPECT_LT(qAlpha(image.pixel(underneath)), 128) << "a soft one";
    EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << "fading to nothing at the window's edge";
}

// The program's own session view on the fake platform, after setup, with the providers on a
// loopback stand-in.
class PillAfterDictationTest : public testing::SetupGuideTest {
public:
    void SetUp() override {
        saveKey();
        defaults->write(stored::standaloneSetupComplete, true);
        platform.systemSettings->reduceMotion = true;
        launch();
    }

    ProcessingPill& pill() const { return *view->processingPill(); }
};

// The status that ends a dictation comes just before its outcome; one that came after it must not
// put the outcome away either.
TEST_F(PillAfterDictationTest, ShowsTheOutcomeThroughTheStatusThatEndsTheDictation) {
    struct Case {
        const char* name;
        SessionStatus outcome;
        bool statusFirst;
        ProcessingPill::Look look;
    };
    const SessionStatus kept{SessionStatus::Kind::draftKept, QT_TRANSLATE_NOOP("talkwren::Message", "Draft available"),
                             QT_TRANSLATE_NOOP("talkwren::Message", "Application focus changed")};
    const SessionStatus failed{SessionStatus::Kind::problem, "Request failed"};
    const Case cases[] = {
        {"a kept draft, its status first", kept, true, ProcessingPill::Look::plain},
        {"a kept draft, its status after", kept, false, ProcessingPill::Look::plain},
        {"a failure", failed, true, ProcessingPill::Look::warning},
    };
    for (const Case& test : cases) {
        view->showStatus({SessionStatus::Kind::processing, "Drafting\u2026"}, true);
        if (test.statusFirst) view->showStatus(test.outcome, false);
        view->dictationNotInserted(test.outcome);
        if (!test.statusFirst) view->showStatus(test.outcome, false);
        EXPECT_TRUE(pill().isVisible()) << test.name;
        EXPECT_EQ(pill().text(), translatedStatusLine(test.outcome)) << test.name;
        EXPECT_EQ(pill().look(), test.look) << test.name;
        advance(4);
        EXPECT_FALSE(pill().isVisible()) << test.name;
    }
}

TEST_F(PillAfterDictationTest, ANewRecordingPutsTheOutcomeAwayAtOnce) {
    standIn.enqueue(200, testing::transcriptionReply(APIProvider::openAI, testing::spokenWords));
    standIn.enqueue(200, testing::draftReply(APIProvider::openAI, testing::draftedText));
    app->startRecording(false);
    advance(0.5);
    app->finishRecording();
    advance(1);
    ASSERT_EQ(app->currentStatus().kind, SessionStatus::Kind::draftKept) << app->statusText();
    EXPECT_TRUE(pill().isVisible());
    EXPECT_EQ(pill().text(), translatedStatusLine(app->currentStatus()));
    app->startRecording(false);
    advance(0);
    EXPECT_FALSE(pill().isVisible());
}

} // namespace
} // namespace talkwren
