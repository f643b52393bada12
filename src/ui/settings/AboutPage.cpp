/*
 * Builds a fixed page once, in the constructor: a heading, two translated paragraphs and a closing
 * line, stacked in one layout. No view is kept in a member, since nothing here changes later.
 */
#include "ui/settings/AboutPage.h"

#include "ui/style/SettingsLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talkwren {

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // With no margins of its own, the page leaves outer spacing to its container; the 12 pixels
    // below separate only the stacked views.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(SettingsStyle::heading(QStringLiteral("Talkwren")));
    layout->addWidget(
        SettingsStyle::body(tr("Talkwren is a tray app for the Linux desktop that turns spoken ideas into "
                               "prompts you can use in ChatGPT and other AI tools.")));
    layout->addWidget(SettingsStyle::body(tr(
        "Hold your recording shortcut and describe what you want. Release it to transcribe your speech and draft a "
        "prompt. Talkwren inserts the draft into a supported field when possible or keeps it in Saved drafts for you "
        "to copy. You decide what to send.")));
    layout->addWidget(SettingsStyle::separatorLine());
}

} // namespace talkwren
