#pragma once

#include "core/TextRange.h"
#include "platform/AccessibleElement.h"
#include "platform/ProcessID.h"
#include "platform/fake/FakeNode.h"

#include <memory>
#include <string_view>

namespace talkwren {

class FakeDesktop;

// A test's handle to one element of the fake focus tree, for building it and for changing it as the
// user or the application would. A change sends the notification the real element would send
// ("AXValue": "AXValueChanged"; "AXSelectedTextRange" or "AXSelectedText": "AXSelectedTextChanged";
// an application's "AXFocusedUIElement" or "AXFocusedWindow": "AXFocusedUIElementChanged" or
// "AXFocusedWindowChanged"); observers receive it on the next run of the main thread.
// The desktop must outlive its elements' handles.
class FakeElement {
public:
    FakeElement(FakeDesktop& desktop, std::shared_ptr<FakeNode> node);

    // A child with this "AXRole"; its "AXParent" is this element and its "AXWindow" the nearest
    // window at or above it.
    FakeElement addChild(std::string_view role);
    FakeElement addWindow();
    // An enabled single-line text field with this text and selection, whose value and selected
    // text are settable.
    FakeElement addTextField(std::string_view text, TextRange selection);

    FakeElement& setText(std::string_view attribute, std::string_view text);
    FakeElement& setBoolean(std::string_view attribute, bool value);
    FakeElement& setRange(std::string_view attribute, TextRange range);
    FakeElement& setElement(std::string_view attribute, const FakeElement& element);
    FakeElement& removeAttribute(std::string_view attribute);

    FakeElement& setSettable(std::string_view attribute, bool settable = true);
    FakeElement& makeUnreadable(std::string_view attribute);
    FakeElement& makeTimingOut(std::string_view attribute);
    FakeElement& refuseNotification(std::string_view notification);
    // Replacements of its text are refused from now on, although its value stays settable.
    FakeElement& refuseTextReplacement(FakeNode::Replacement how = FakeNode::Replacement::refused);

    // Sends the notification without any change, as applications sometimes do.
    void notify(std::string_view notification) const;
    // The application rebuilds the element: the same attributes under a new identity. Handles made
    // before no longer equal its handle and answer no query; its subscriptions end.
    void recreate();

    // A new handle, as a query would give it.
    AccessibleElement handle() const;
    ProcessID pid() const { return node_->pid; }

    bool operator==(const FakeElement& other) const { return node_ == other.node_; }

private:
    friend class FakeDesktop;

    FakeElement& set(std::string_view attribute, FakeAttributeValue value);

    FakeDesktop* desktop_;
    std::shared_ptr<FakeNode> node_;
};

} // namespace talkwren
