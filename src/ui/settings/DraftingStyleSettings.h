#pragma once

#include "core/Defaults.h"
#include "core/DraftingPreferences.h"

#include <QWidget>

#include <string>

class QLineEdit;
class QVBoxLayout;

namespace talkwren {

// The Drafting Style page: the default style with the custom instructions, a style per application
// group and per-application overrides. It holds the one live copy of the preferences and stores the
// whole record as stored::draftingStyles after every change.
class DraftingStyleSettings final : public QWidget {
    Q_OBJECT
public:
    explicit DraftingStyleSettings(Defaults& defaults, QWidget* parent = nullptr);

    const DraftingPreferences& preferences() const { return preferences_; }

    // Adds an override for the application with this identifier and name; an application that
    // already has one is left as it is.
    void addApp(const std::string& identifier, const std::string& name);
    void removeApp(const std::string& identifier);

    QLineEdit* customInstructionsField() const { return customInstructions_; }
    // The override rows, in the order shown.
    QWidget* appRows() const { return apps_; }

private:
    QWidget* buildDefaultGroup();
    QWidget* buildGroupStyles();
    QWidget* buildAppHeader();
    void chooseDesktopEntry();
    void refreshApps();
    QWidget* appRow(const std::string& identifier, const AppDraftingRule& rule);
    void store();

    Defaults& defaults_;
    DraftingPreferences preferences_;
    QLineEdit* customInstructions_;
    QWidget* apps_;
    QVBoxLayout* appsLayout_;
};

} // namespace talkwren
