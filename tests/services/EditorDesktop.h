#pragma once

#include "platform/AccessibilityNames.h"
#include "platform/fake/FakePlatform.h"
#include "services/Destination.h"

#include <gtest/gtest.h>

#include <memory>

namespace talkwren {

// A fake desktop with an editor in front: one window holding two text fields, the first one
// ("Hello", caret at the end) focused. Tests add other applications and change it as the user would.
struct EditorDesktop {
    static constexpr ProcessID editorPid = 4242;

    EditorDesktop()
        : desktop(*platform.desktop), editor(desktop.addApplication(editorPid, "org.gnome.TextEditor", "Text Editor")),
          window(editor.addWindow()), field(window.addTextField("Hello", TextRange{5, 0})),
          otherField(window.addTextField("", TextRange{0, 0})), services(platform.services()) {
        desktop.focus(field);
        platform.mainThread->runPending();
    }

    // Captures the focused element, which the test expects to be a text element.
    std::unique_ptr<Destination> captureField() const {
        std::unique_ptr<PasteDestination> captured = Destination::capture(services);
        if (!dynamic_cast<Destination*>(captured.get())) {
            ADD_FAILURE() << "The capture is not a text element";
            return nullptr;
        }
        return std::unique_ptr<Destination>(static_cast<Destination*>(captured.release()));
    }

    FakePlatform platform;
    FakeDesktop& desktop;
    FakeElement editor;
    FakeElement window;
    FakeElement field;
    FakeElement otherField;
    // What the code under test is given; a test may swap a service for its own double.
    PlatformServices services;
};

} // namespace talkwren
