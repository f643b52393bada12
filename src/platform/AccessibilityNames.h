#pragma once

#include <string_view>

// The names the accessibility services use, as macOS spells them. Every backend answers to these
// names, translating them to its own where they differ.
namespace talkwren {

namespace AXAttribute {
// Elements.
inline constexpr std::string_view focusedUIElement = "AXFocusedUIElement";
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view window = "AXWindow";
inline constexpr std::string_view parent = "AXParent";
// Texts.
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
// The role in the desktop's own words ("text field" on macOS, "entry" on AT-SPI), for logs.
inline constexpr std::string_view roleDescription = "AXRoleDescription";
inline constexpr std::string_view value = "AXValue";
inline constexpr std::string_view selectedText = "AXSelectedText";
// Ranges.
inline constexpr std::string_view selectedTextRange = "AXSelectedTextRange";
// Booleans.
inline constexpr std::string_view enabled = "AXEnabled";
inline constexpr std::string_view editable = "AXEditable";
// Written to ask an application built on a web runtime to expose its accessibility tree.
inline constexpr std::string_view manualAccessibility = "AXManualAccessibility";
} // namespace AXAttribute

namespace AXParameterizedAttribute {
inline constexpr std::string_view stringForRange = "AXStringForRange";
} // namespace AXParameterizedAttribute

namespace AXNotification {
// Sent by an application element.
inline constexpr std::string_view focusedUIElementChanged = "AXFocusedUIElementChanged";
inline constexpr std::string_view focusedWindowChanged = "AXFocusedWindowChanged";
// Sent by a text element.
inline constexpr std::string_view valueChanged = "AXValueChanged";
inline constexpr std::string_view selectedTextChanged = "AXSelectedTextChanged";
} // namespace AXNotification

namespace AXRole {
inline constexpr std::string_view application = "AXApplication";
inline constexpr std::string_view window = "AXWindow";
// A single-line text entry.
inline constexpr std::string_view textField = "AXTextField";
// A multi-line text entry.
inline constexpr std::string_view textArea = "AXTextArea";
inline constexpr std::string_view comboBox = "AXComboBox";
} // namespace AXRole

namespace AXSubrole {
// A password entry.
inline constexpr std::string_view secureTextField = "AXSecureTextField";
// A terminal's text view.
inline constexpr std::string_view terminal = "AXTerminal";
} // namespace AXSubrole

} // namespace talkwren
