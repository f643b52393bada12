#include "DesktopTesting.h"
#include "WaylandTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/WaylandClipboard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talkwren::desktop {
namespace {

using Representation = PasteboardItem::Representation;

// talkwren_test_data_control's answer when the compositor offers no data control.
constexpr int noDataControlStatus = 2;

// Why the compositor offers other programs no clipboard from the background; absent when it does.
std::optional<std::string> dataControlMissing() {
    static const int status = [] {
        QProcess reader;
        reader.start(QStringLiteral(TALKWREN_TEST_DATA_CONTROL), {QStringLiteral("print")});
        if (!waitUntil([&] { return reader.state() == QProcess::NotRunning; })) return -1;
        return reader.exitStatus() == QProcess::NormalExit ? reader.exitCode() : -1;
    }();
    if (status == 0) return std::nullopt;
    if (status == noDataControlStatus) return "the compositor offers no data control (wlroots' clipboard protocol)";
    return "the test's clipboard program failed (status " + std::to_string(status) + ")";
}

// Another program holding the clipboard with these types, through data control.
std::unique_ptr<Program> otherOwner(const std::vector<Representation>& representations) {
    QStringList arguments{QStringLiteral("own")};
    for (const auto& [type, data] : representations) {
        arguments << QString::fromStdString(type) << QString::fromStdString(data);
    }
    return std::make_unique<Program>(QStringLiteral(TALKWREN_TEST_DATA_CONTROL), arguments);
}

// The clipboard as another program reads it through data control: every type with its data.
std::optional<std::vector<Representation>> readByAnotherProgram() {
    const auto output = outputOf(QStringLiteral(TALKWREN_TEST_DATA_CONTROL), {QStringLiteral("print")});
    if (!output) return std::nullopt;
    std::vector<Representation> representations;
    for (const QString& line : QString::fromStdString(*output).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        representations.push_back({line.left(tab).toStdString(), line.mid(tab + 1).toStdString()});
    }
    return representations;
}

std::vector<PasteboardItem> oneItem(std::vector<Representation> representations) {
    return {PasteboardItem{std::move(representations)}};
}

const std::vector<Representation> othersContents{
    {"text/plain;charset=utf-8", "na\u00EFve text"},
    {"text/html", "<b>na\u00EFve</b> text"},
    // More than a pipe holds: the owner writes it before the next type, and is read meanwhile.
    {"application/x-talkwren-test", std::string(100'000, 'x')},
};

class ClipboardOnWayland : public testing::Test {
protected:
    void SetUp() override {
        if (const auto reason = dataControlMissing()) GTEST_SKIP() << *reason;
        ASSERT_TRUE(clipboard) << "the compositor offers data control, but the pasteboard did not connect";
    }

    // Another program's contents once this pasteboard has seen them arrive.
    std::unique_ptr<Program> ownedByAnotherProgram(const std::vector<Representation>& representations) {
        const auto before = clipboard->changeCount();
        auto owner = otherOwner(representations);
        EXPECT_TRUE(waitUntil([&] { return clipboard->changeCount() != before; })) << "no change was seen";
        return owner;
    }

    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
    std::unique_ptr<WaylandClipboard> clipboard = WaylandClipboard::connect(mainThread);
};

TEST_F(ClipboardOnWayland, ReadsEveryTypeAnotherProgramOffersWithItsBytes) {
    const auto before = clipboard->changeCount();
    const auto owner = ownedByAnotherProgram(othersContents);
    EXPECT_EQ(snapshotOf(*clipboard), oneItem(othersContents));
    EXPECT_EQ(clipboard->changeCount(), before + 1);
}

TEST_F(ClipboardOnWayland, OffersTheDraftAsPlainTextWithTheHintToOtherPrograms) {
    const std::string draft = "a dr\u00E4ft \U0001F600";
    ASSERT_TRUE(clipboard->setTransientString(draft));
    const std::vector<Representation> expected{
        {"text/plain;charset=utf-8", draft},
        {"text/plain", draft},
        {"UTF8_STRING", draft},
        {"TEXT", draft},
        {"STRING", draft},
        {"x-kde-passwordManagerHint", "secret"},
        {"application/x-copyq-hidden", "1"},
    };
    EXPECT_EQ(readByAnotherProgram(), expected);
    EXPECT_EQ(snapshotOf(*clipboard), oneItem(expected)) << "its own contents, read back";

    ASSERT_TRUE(clipboard->setString(draft));
    EXPECT_EQ(readByAnotherProgram(), std::vector<Representation>(expected.begin(), expected.begin() + 5))
        << "plain text is not marked";
}

// The user's clipboard goes back as it was; a second pasteboard of this process reads it from the
// first, which serves it from the same main thread meanwhile.
TEST_F(ClipboardOnWayland, ItemsWrittenBackAreTheSameBytesForEveryReader) {
    std::optional<std::vector<PasteboardItem>> snapshot;
    {
        const auto owner = ownedByAnotherProgram(othersContents);
        snapshot = snapshotOf(*clipboard);
    }
    ASSERT_EQ(snapshot, oneItem(othersContents));
    ASSERT_TRUE(clipboard->writeItems(*snapshot));

    EXPECT_EQ(readByAnotherProgram(), othersContents);
    EXPECT_EQ(snapshotOf(*clipboard), snapshot);
    const auto sameProcess = WaylandClipboard::connect(mainThread);
    ASSERT_TRUE(sameProcess);
    EXPECT_EQ(snapshotOf(*sameProcess), snapshot);
}

// A program that asks for this program's contents and never reads them (hung, or gone) keeps
// neither the main thread nor other readers waiting, and its end does not end this program.
TEST_F(ClipboardOnWayland, AReaderThatNeverReadsKeepsNothingWaiting) {
    // Many times what a pipe holds.
    const std::string large(1'000'000, 'x');
    ASSERT_TRUE(clipboard->setString(large));
    QProcess holder;
    holder.start(QStringLiteral(TALKWREN_TEST_DATA_CONTROL), {QStringLiteral("hold"), QStringLiteral("text/plain")});
    ASSERT_TRUE(waitUntil([&] { return holder.readAllStandardOutput().startsWith("held"); }));

    // Served from the main thread, as the held pipe is.
    const auto read = readByAnotherProgram();
    ASSERT_TRUE(read) << "another reader was kept waiting";
    ASSERT_EQ(read->size(), 5u);
    for (const auto& [type, data] : *read) EXPECT_EQ(data.size(), large.size()) << type;

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(3000));
    // Writing into the pipe of a reader that is gone raises SIGPIPE, which must not end this program.
    EXPECT_EQ(readByAnotherProgram().value_or(std::vector<Representation>{}).size(), 5u);
}

// A reader that takes nothing for long gets its pipe closed, so that it keeps neither a descriptor
// nor the contents here for good.
TEST_F(ClipboardOnWayland, AReaderThatStallsHasItsPipeClosed) {
    const std::string large(1'000'000, 'x');
    ASSERT_TRUE(clipboard->setString(large));
    const auto output = outputOf(
        QStringLiteral(TALKWREN_TEST_DATA_CONTROL),
        {QStringLiteral("hold"), QStringLiteral("text/plain"), QString::number(PipeWriter::stallBound + 1)}, 20s);
    ASSERT_TRUE(output);
    unsigned long long bytes = 0;
    ASSERT_EQ(std::sscanf(output->c_str(), "held\nended %llu", &bytes), 1) << *output;
    EXPECT_LT(bytes, large.size());
}

// A program that holds the clipboard but hangs (here stopped) never answers: its clipboard is
// unreadable, not empty, and reading it neither blocks the main thread nor changes it.
TEST_F(ClipboardOnWayland, AHungOwnersClipboardIsUnreadableWithinTheBoundAndTheMainThreadRunsOn) {
    const std::vector<Representation> contents{{"text/plain;charset=utf-8", "the hung program's text"}};
    const auto owner = ownedByAnotherProgram(contents);
    ASSERT_EQ(snapshotOf(*clipboard), oneItem(contents));
    owner->suspend();

    expectUnreadableWithinTheBound(*clipboard, *mainThread, WaylandClipboard::readBound);

    owner->resume();
    EXPECT_TRUE(waitUntil([&] { return snapshotOf(*clipboard) == oneItem(contents); }));
}

// The compositor reports every change, this program's own too; the count moves once for each.
TEST_F(ClipboardOnWayland, CountsEveryChangeOnceWhoeverMakesIt) {
    const auto start = clipboard->changeCount();
    ASSERT_TRUE(clipboard->setString("own text"));
    EXPECT_EQ(clipboard->changeCount(), start + 1);
    // Once another program sees it, the compositor's report of it has come here too.
    ASSERT_EQ(readByAnotherProgram().value_or(std::vector<Representation>{}).size(), 5u);
    EXPECT_EQ(clipboard->changeCount(), start + 1) << "the compositor's report of the own change counts no more";

    {
        const auto owner = ownedByAnotherProgram(othersContents);
        EXPECT_EQ(clipboard->changeCount(), start + 2);
    }
    clipboard->clear();
    EXPECT_EQ(clipboard->changeCount(), start + 3);
    EXPECT_EQ(readByAnotherProgram(), std::vector<Representation>{});
    EXPECT_EQ(snapshotOf(*clipboard), std::vector<PasteboardItem>{});
    clipboard->clear();
    EXPECT_EQ(clipboard->changeCount(), start + 3) << "an empty clipboard emptied is no change";

    // No report is still awaited that would swallow the next change.
    const auto owner = ownedByAnotherProgram({{"text/plain", "after the clear"}});
    EXPECT_EQ(clipboard->changeCount(), start + 4);
}

// A compositor of the test's own, headless sway, which the test can end without ending the desktop.
class OwnCompositor {
public:
    OwnCompositor() {
        if (QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty()) return;
        // sway names its display itself and tells the programs it starts.
        const std::string named = scratchFile("own-compositor-display", "");
        const std::string config = scratchFile("own-compositor", "exec echo -n $WAYLAND_DISPLAY >" + named + "\n");
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("SWAYSOCK"));
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        process_.setProcessEnvironment(environment);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral("sway"), {QStringLiteral("-c"), QString::fromStdString(config)});
        QFile display(QString::fromStdString(named));
        waitUntil([&] {
            if (display.open(QIODevice::ReadOnly)) socket_ = display.readAll().toStdString();
            display.close();
            return !socket_.empty() || process_.state() == QProcess::NotRunning;
        });
    }
    ~OwnCompositor() { end(); }
    OwnCompositor(const OwnCompositor&) = delete;
    OwnCompositor& operator=(const OwnCompositor&) = delete;

    // Its display's name; empty when it did not start.
    const std::string& socket() const { return socket_; }
    void end() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
    std::string socket_;
};

// The compositor going away (a crash, the session ending) leaves a pasteboard that refuses writes
// and reads nothing, and does not end the program.
TEST(ClipboardWithoutItsCompositor, RefusesWritesAndReadsNothingOnceTheCompositorIsGone) {
    OwnCompositor compositor;
    if (compositor.socket().empty()) GTEST_SKIP() << "no headless sway to end";
    const auto mainThread = std::make_shared<QtMainThread>();
    std::unique_ptr<WaylandClipboard> clipboard;
    ASSERT_TRUE(waitUntil(
        [&] { return (clipboard = WaylandClipboard::connect(mainThread, compositor.socket().c_str())) != nullptr; }));
    ASSERT_TRUE(clipboard->setString("before"));

    compositor.end();
    const auto count = clipboard->changeCount();
    EXPECT_TRUE(waitUntil([&] { return !clipboard->setString("after"); }));
    EXPECT_FALSE(clipboard->setTransientString("after"));
    EXPECT_FALSE(clipboard->writeItems(oneItem({{"text/plain", "after"}})));
    clipboard->clear();
    EXPECT_EQ(clipboard->changeCount(), count) << "nothing changed";
    std::optional<std::optional<std::vector<PasteboardItem>>> read;
    clipboard->readSnapshot([&](std::optional<std::vector<PasteboardItem>> items) { read = std::move(items); });
    ASSERT_TRUE(read) << "answers at once";
    EXPECT_EQ(*read, std::nullopt) << "unreadable, not empty";
}

// The program's own services in a Wayland session: the draft on the clipboard reaches a program
// that pastes it with the user's Ctrl+V.
TEST(ClipboardOfTheProgramOnWayland, TheDraftOnTheClipboardIsPastedByAnotherProgram) {
    if (const auto reason = dataControlMissing()) GTEST_SKIP() << *reason;
    if (const auto reason = WaylandKeyboard::unavailableReason()) GTEST_SKIP() << *reason;
    const PlatformServices services = makePlatformServices();
    ASSERT_TRUE(dynamic_cast<WaylandClipboard*>(services.pasteboard.get())) << "chosen where data control is";

    const auto editor = testEditor("field", "Dear ", 5, 0);
    const auto field = focusedElementOf(*services.accessibility, *editor, AXRole::textField);
    ASSERT_TRUE(field) << "the editor's field never had the focus";
    ASSERT_TRUE(services.pasteboard->setTransientString("na\u00EFve team"));
    WaylandKeyboard user;
    ASSERT_TRUE(user.tap(KEY_V, {KEY_LEFTCTRL}));
    EXPECT_TRUE(waitUntil([&] {
        return services.accessibility->textAttribute(*field, AXAttribute::value) == "Dear na\u00EFve team";
    })) << "the field shows "
        << services.accessibility->textAttribute(*field, AXAttribute::value).value_or("nothing");
}

} // namespace
} // namespace talkwren::desktop
