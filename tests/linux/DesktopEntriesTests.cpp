/*
 * Feeds desktop entry text and hand-made lists of entries to DesktopEntries and checks what is
 * parsed and which entry is found. Parsing gives the fields of an application entry, or nothing
 * for other text. A collection of entries then answers by window class, by id or by program, with
 * a null pointer where nothing fits.
 */
#include "platform/linux/DesktopEntries.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(DesktopEntries, ReadsOnlyTheMainGroupOfApplicationEntries) {
    // Spaces around a key and its value are dropped, the German name does not replace the plain
    // one, and the name and command of the later action group are left out.
    const auto entry = DesktopEntries::parse("org.example.Editor", "# comment\n"
                                                                   "[Desktop Entry]\n"
                                                                   "Type=Application\n"
                                                                   "Name = Example Editor \n"
                                                                   "Name[de]=Beispiel\n"
                                                                   "StartupWMClass=ExampleEditor\n"
                                                                   "Exec=/usr/bin/example-editor %U\n"
                                                                   "[Desktop Action new]\n"
                                                                   "Name=New Window\n"
                                                                   "Exec=example-editor --new-window\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Example Editor");
    EXPECT_EQ(entry->startupWMClass, "ExampleEditor");
    // The program is the command's file name: "/usr/bin/example-editor %U" loses both its
    // directory and its argument.
    EXPECT_EQ(entry->program, "example-editor");
    // %U only marks where the desktop puts the addresses to open, so it does not count as an
    // option.
    EXPECT_TRUE(entry->runsProgramAlone);
    EXPECT_FALSE(DesktopEntries::parse("link", "[Desktop Entry]\nType=Link\nName=Site\n"));
    EXPECT_FALSE(DesktopEntries::parse("broken", "Type=Application\nName=Outside any group\n"));
}

TEST(DesktopEntries, MatchesWindowClassesByStartupClassThenByID) {
    const DesktopEntries entries({
        {"org.xfce.mousepad", "Mousepad", "", "", false},
        {"xfce4-terminal", "Xfce Terminal", "", "", false},
        {"code", "Visual Editor", "Code", "", false},
    });
    struct Case {
        const char* instance;
        const char* className;
        const char* expectedID;
    };
    const Case cases[] = {
        {"xfce4-terminal", "Xfce4-terminal", "xfce4-terminal"},
        {"code", "Code", "code"},
        {"editor", "Code", "code"},
        {"Org.Xfce.Mousepad", "", "org.xfce.mousepad"},
        {"unknown", "Unknown", nullptr},
    };
    // The pair "editor" and "Code" finds "code" by its startup class, although the instance
    // matches no id. "Org.Xfce.Mousepad" differs from its id only in case and still matches.
    for (const auto& [instance, className, expectedID] : cases) {
        const auto* entry = entries.forWindowClass(instance, className);
        if (!expectedID) {
            EXPECT_EQ(entry, nullptr) << instance;
        } else {
            // An assertion, because the next line reads through the pointer.
            ASSERT_NE(entry, nullptr) << instance;
            EXPECT_EQ(entry->id, expectedID) << instance;
        }
    }
    ASSERT_NE(entries.withID("org.xfce.mousepad"), nullptr);
    EXPECT_EQ(entries.withID("org.xfce.mousepad")->name, "Mousepad");
}

// A window known only by its program, as a Wayland window of a program that registered no
// application id: the entry that runs the program alone, not its settings entry.
TEST(DesktopEntries, MatchesAProgramByTheEntryThatRunsItAlone) {
    // The id serves as the name too. The parsed result is dereferenced unchecked, so the text
    // built here must stay a valid application entry.
    const auto entry = [](const char* id, const char* exec) {
        return *DesktopEntries::parse(id, std::string("[Desktop Entry]\nType=Application\nName=") + id +
                                              "\nExec=" + exec + "\n");
    };
    // The settings entry comes first on purpose: a search that took the first entry running
    // mousepad would answer with it.
    const DesktopEntries entries({entry("org.xfce.mousepad-settings", "mousepad --preferences"),
                                  entry("org.xfce.mousepad", "mousepad %U"), entry("tool", "env tool")});
    ASSERT_NE(entries.forProgram("mousepad"), nullptr);
    EXPECT_EQ(entries.forProgram("mousepad")->id, "org.xfce.mousepad");
    EXPECT_EQ(entries.forProgram("env")->id, "tool") << "with options, where no entry runs it alone";
    EXPECT_EQ(entries.forProgram("unknown"), nullptr);
    EXPECT_EQ(entries.forProgram(""), nullptr);
}

} // namespace
} // namespace talkwren
