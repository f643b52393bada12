#include "platform/fake/FakeElement.h"

#include "platform/AccessibilityNames.h"
#include "platform/fake/FakeDesktop.h"

#include <utility>

namespace talkwren {

namespace {

bool isWindow(const FakeNode& node) {
    const auto role = node.attributes.find(AXAttribute::role);
    if (role == node.attributes.end()) return false;
    const auto* text = std::get_if<std::string>(&role->second);
    return text && *text == AXRole::window;
}

} // namespace

FakeElement::FakeElement(FakeDesktop& desktop, std::shared_ptr<FakeNode> node)
    : desktop_(&desktop), node_(std::move(node)) {}

FakeElement FakeElement::addChild(std::string_view role) {
    FakeElement child = desktop_->makeElement(node_->pid, role);
    child.node_->attributes.insert_or_assign(std::string(AXAttribute::parent), node_);
    if (isWindow(*node_)) {
        child.node_->attributes.insert_or_assign(std::string(AXAttribute::window), node_);
    } else if (const auto window = node_->attributes.find(AXAttribute::window); window != node_->attributes.end()) {
        child.node_->attributes.insert_or_assign(std::string(AXAttribute::window), window->second);
    }
    return child;
}

FakeElement FakeElement::addWindow() { return addChild(AXRole::window); }

FakeElement FakeElement::addTextField(std::string_view text, TextRange selection) {
    FakeElement field = addChild(AXRole::textField);
    field.setText(AXAttribute::value, text)
        .setRange(AXAttribute::selectedTextRange, selection)
        .setBoolean(AXAttribute::enabled, true)
        .setSettable(AXAttribute::value)
        .setSettable(AXAttribute::selectedText);
    return field;
}

FakeElement& FakeElement::set(std::string_view attribute, FakeAttributeValue value) {
    const auto current = node_->attributes.find(attribute);
    const bool changed = current == node_->attributes.end() || !sameAttributeValue(current->second, value);
    node_->attributes.insert_or_assign(std::string(attribute), std::move(value));
    if (changed) desktop_->attributeChanged(node_, attribute);
    return *this;
}

FakeElement& FakeElement::setText(std::string_view attribute, std::string_view text) {
    return set(attribute, std::string(text));
}

FakeElement& FakeElement::setBoolean(std::string_view attribute, bool value) { return set(attribute, value); }

FakeElement& FakeElement::setRange(std::string_view attribute, TextRange range) { return set(attribute, range); }

FakeElement& FakeElement::setElement(std::string_view attribute, const FakeElement& element) {
    return set(attribute, std::weak_ptr<FakeNode>(element.node_));
}

FakeElement& FakeElement::removeAttribute(std::string_view attribute) {
    if (const auto found = node_->attributes.find(attribute); found != node_->attributes.end()) {
        node_->attributes.erase(found);
        desktop_->attributeChanged(node_, attribute);
    }
    return *this;
}

FakeElement& FakeElement::setSettable(std::string_view attribute, bool settable) {
    if (settable) {
        node_->settable.emplace(attribute);
    } else if (const auto found = node_->settable.find(attribute); found != node_->settable.end()) {
        node_->settable.erase(found);
    }
    return *this;
}

FakeElement& FakeElement::refuseTextReplacement(FakeNode::Replacement how) {
    node_->replacement = how;
    return *this;
}

FakeElement& FakeElement::makeUnreadable(std::string_view attribute) {
    node_->unreadable.emplace(attribute);
    return *this;
}

FakeElement& FakeElement::makeTimingOut(std::string_view attribute) {
    node_->timingOut.emplace(attribute);
    return *this;
}

FakeElement& FakeElement::refuseNotification(std::string_view notification) {
    node_->refusedNotifications.emplace(notification);
    return *this;
}

void FakeElement::notify(std::string_view notification) const { desktop_->send(node_, notification); }

void FakeElement::recreate() { node_->identity = desktop_->newIdentity(); }

AccessibleElement FakeElement::handle() const { return FakeElementReference::handle(node_); }

} // namespace talkwren
