#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "platform/linux/WaylandClipboard.h"
#include "services/Destination.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace talkwren::desktop {
namespace {

// talkwren_test_data_control's answer when the compositor offers no data control.
constexpr int noDataControlStatus = 2;
const QString plainTextType = QStringLiteral("text/plain;charset=utf-8");

// The clipboard's plain text as another program reads it through data control.
std::optional<std::string> plainTextOfAnotherProgram() {
    const auto output = outputOf(QStringLiteral(TALKWREN_TEST_DATA_CONTROL), {QStringLiteral("print")});
    if (!output) return std::nullopt;
    for (const QString& line : QString::fromStdString(*output).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(plainTextType + u'\t')) return line.mid(plainTextType.size() + 1).toStdString();
    }
    return std::nullopt;
}

// The program's own services in a Wayland session, with the user's text on the clipboard, held
// by another program: a field that offers no editable text over the accessibility bus (the test
// editor's pasting field) gets the draft through the clipboard and one paste key press.
class PasteFallbackOnWayland : public testing::Test {
protected:
    void SetUp() override {
        if (dataControlStatus() == noDataControlStatus) GTEST_SKIP() << "the compositor offers no data control";
        ASSERT_TRUE(dynamic_cast<WaylandClipboard*>(services.pasteboard.get())) << "chosen where data control is";
        // A portal session starts in the background.
        if (!waitUntil([&] { return services.keyPoster->mayPost(); }, 5s)) {
            GTEST_SKIP() << "the desktop lends no key press: no virtual keyboard, no RemoteDesktop portal session";
        }
        const auto before = services.pasteboard->changeCount();
        usersClipboard = std::make_unique<Program>(QStringLiteral(TALKWREN_TEST_DATA_CONTROL),
                                                   QStringList{QStringLiteral("own"), plainTextType, usersText});
        ASSERT_TRUE(waitUntil([&] { return services.pasteboard->changeCount() != before; }))
            << "the user's clipboard was not seen";
    }

    static int dataControlStatus() {
        QProcess reader;
        reader.start(QStringLiteral(TALKWREN_TEST_DATA_CONTROL), {QStringLiteral("print")});
        if (!waitUntil([&] { return reader.state() == QProcess::NotRunning; })) return -1;
        return reader.exitStatus() == QProcess::NormalExit ? reader.exitCode() : -1;
    }

    // The focused field once the program is in front and the field shows this value.
    std::optional<AccessibleElement> focusedField(const Program& program, std::string_view value) {
        std::optional<AccessibleElement> field;
        waitUntil([&] {
            const auto front = services.workspace->frontmostApplication();
            field = focusedElement(*services.accessibility);
            return front && front->pid == program.pid() && field &&
                   services.accessibility->processIdentifier(*field) == program.pid() && valueOf(*field) == value;
        });
        return field;
    }

    std::unique_ptr<Destination> capture() {
        std::unique_ptr<PasteDestination> captured = Destination::capture(services);
        if (!dynamic_cast<Destination*>(captured.get())) return nullptr;
        return std::unique_ptr<Destination>(static_cast<Destination*>(captured.release()));
    }

    // The paste's result once it has ended (it reads the user's clipboard first).
    static std::optional<PasteResult> pasted(PasteDestination& destination, std::string_view text) {
        std::optional<PasteResult> result;
        destination.paste(text, [&](const PasteResult& ended) { result = ended; });
        waitUntil([&] { return result.has_value(); });
        return result;
    }

    std::optional<std::string> valueOf(const AccessibleElement& element) const {
        return services.accessibility->textAttribute(element, AXAttribute::value);
    }

    const QString usersText = QStringLiteral("the user's own text");
    PlatformServices services = makePlatformServices();
    std::unique_ptr<Program> usersClipboard;
};

TEST_F(PasteFallbackOnWayland, AFieldWithoutEditableTextGetsTheDraftByOnePasteKeyPressAndTheClipboardComesBack) {
    const auto editor = testEditor("pasting-field", "Dear team", 5, 0);
    const auto field = focusedField(*editor, "Dear team");
    ASSERT_TRUE(field) << "the pasting field never had the focus";
    ASSERT_FALSE(services.accessibility->isSettable(*field, AXAttribute::value)) << "offers no editable text";
    const auto destination = capture();
    ASSERT_TRUE(destination);

    const std::string draft = "na\u00EFve ";
    const auto result = pasted(*destination, draft);
    ASSERT_TRUE(result) << "the paste did not end";
    ASSERT_TRUE(result->posted) << result->refusal;
    std::optional<bool> verified;
    destination->verifyOnArrival(draft, [&](bool seen) { verified = seen; });
    ASSERT_TRUE(waitUntil([&] { return verified.has_value(); }));
    EXPECT_TRUE(*verified);
    EXPECT_EQ(valueOf(*field), "Dear na\u00EFve team") << "pasted once, at the captured caret";

    EXPECT_TRUE(waitUntil([&] { return plainTextOfAnotherProgram() == usersText.toStdString(); }))
        << "the user's clipboard did not come back";
}

// The paste key press goes where the keyboard focus is: once the captured field has lost it,
// nothing is posted and nothing is put on the clipboard.
TEST_F(PasteFallbackOnWayland, NothingIsPostedOnceTheFieldHasLostTheFocus) {
    const auto editor = testEditor("pasting-field", "captured");
    ASSERT_TRUE(focusedField(*editor, "captured"));
    const auto destination = capture();
    ASSERT_TRUE(destination);
    const auto elsewhere = mousepad("elsewhere");
    const auto other = focusedField(*elsewhere, "elsewhere");
    ASSERT_TRUE(other) << "Mousepad did not take the focus";

    const auto result = pasted(*destination, "draft");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->posted);
    EXPECT_EQ(result->refusal, "the focus is no longer in the captured field");
    EXPECT_EQ(valueOf(destination->field()), "captured");
    EXPECT_EQ(valueOf(*other), "elsewhere");
    EXPECT_EQ(plainTextOfAnotherProgram(), usersText.toStdString());
}

} // namespace
} // namespace talkwren::desktop
