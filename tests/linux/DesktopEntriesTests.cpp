#include "platform/linux/DesktopEntries.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(DesktopEntries, ReadsOnlyTheMainGroupOfApplicationEntries) {
    const auto entry = DesktopEntries::parse("org.example.Editor", "# comment\n"
                                                                   "[Desktop Entry]\n"
                                                                   "Type=Application\n"
                                                                   "Name = Example Editor \n"
                                                                   "Name[de]=Beispiel\n"
                                                                   "StartupWMClass=ExampleEditor\n"
                                                                   "[Desktop Action new]\n"
                                                                   "Name=New Window\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Example Editor");
    EXPECT_EQ(entry->startupWMClass, "ExampleEditor");
    EXPECT_FALSE(DesktopEntries::parse("link", "[Desktop Entry]\nType=Link\nName=Site\n"));
    EXPECT_FALSE(DesktopEntries::parse("broken", "Type=Application\nName=Outside any group\n"));
}

TEST(DesktopEntries, MatchesWindowClassesByStartupClassThenByID) {
    const DesktopEntries entries({
        {"org.xfce.mousepad", "Mousepad", ""},
        {"xfce4-terminal", "Xfce Terminal", ""},
        {"code", "Visual Editor", "Code"},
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
    for (const auto& [instance, className, expectedID] : cases) {
        const auto* entry = entries.forWindowClass(instance, className);
        if (!expectedID) {
            EXPECT_EQ(entry, nullptr) << instance;
        } else {
            ASSERT_NE(entry, nullptr) << instance;
            EXPECT_EQ(entry->id, expectedID) << instance;
        }
    }
    ASSERT_NE(entries.withID("org.xfce.mousepad"), nullptr);
    EXPECT_EQ(entries.withID("org.xfce.mousepad")->name, "Mousepad");
}

} // namespace
} // namespace talkwren
