/*
 * Builds a settings page whose controls edit one in-memory record, preferences_, and write that
 * record to defaults_ after an edit. The constructor reads the record, stacks the sections and
 * fills the list of overrides last. A style picker's callback changes a single entry and calls
 * store(), leaving the widgets alone, whereas addApp() and removeApp() also call refreshApps(),
 * because the set of rows changes. A chosen .desktop file passes through desktopEntry() to become
 * an identifier and a name, from which addApp() makes an override.
 */
#include "ui/settings/DraftingStyleSettings.h"

#include "core/DraftingGroup.h"
#include "core/LocalizedStandardOrder.h"
#include "session/SessionSettings.h"
#include "ui/TranslatedMessage.h"
#include "ui/settings/StylePicker.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SymbolView.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace talkwren {

namespace {

// A string_view need not end in a null character, so its size is passed along with the pointer.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The members' names as people know them; one application may be listed under several ids.
QString memberNames(DraftingGroup group) {
    QStringList names;
    for (const KnownApplication& application : group.applications()) {
        const QString name = qText(application.displayName);
        // The first occurrence is kept, so the order of applications() survives: the names A, B, A
        // give "A, B".
        if (!names.contains(name)) names << name;
    }
    return names.join(QStringLiteral(", "));
}

// The application id and name of a freedesktop desktop entry: the file's name without ".desktop"
// and the entry's Name; absent when the file is no application's entry.
std::optional<std::pair<std::string, std::string>> desktopEntry(const QString& path) {
    QFile file(path);
    // The suffix is tested first, so a file with another ending is refused without being opened.
    if (!path.endsWith(QStringLiteral(".desktop")) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString name;
    bool inEntry = false;
    bool isApplication = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Any line that starts with a bracket ends the previous section. A Name= under "[Desktop
        // Action new-window]" is therefore skipped and cannot replace the application's own name.
        if (line.startsWith('[')) inEntry = line == QStringLiteral("[Desktop Entry]");
        if (!inEntry) continue;
        if (line == QStringLiteral("Type=Application")) isApplication = true;
        // The first non-empty Name= wins. A translated key such as "Name[de]=" does not match the
        // prefix, and mid(5) cuts off the five characters of "Name=".
        if (line.startsWith(QStringLiteral("Name=")) && name.isEmpty()) name = line.mid(5);
    }
    // completeBaseName() removes just the last suffix, so "org.example.App.desktop" gives
    // "org.example.App"; baseName() would stop at the first dot and give "org".
    const QString identifier = QFileInfo(path).completeBaseName();
    if (!isApplication || identifier.isEmpty()) return std::nullopt;
    return std::pair{identifier.toStdString(), (name.isEmpty() ? identifier : name).toStdString()};
}

} // namespace

// Members are initialised in the order the class declares them, so apps_ must stay declared before
// appsLayout_, which is constructed on it. The build methods read preferences_ and
// customInstructions_, and both are ready before the body runs.
DraftingStyleSettings::DraftingStyleSettings(Defaults& defaults, QWidget* parent)
    : QWidget(parent), defaults_(defaults), preferences_(SessionSettings(defaults).draftingPreferences()),
      customInstructions_(new QLineEdit), apps_(new QWidget), appsLayout_(new QVBoxLayout(apps_)) {
    appsLayout_->setContentsMargins(0, 0, 0, 0);
    appsLayout_->setSpacing(8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsStyle::stack(
        {SettingsStyle::note(tr("The app you\u2019re using when you press the shortcut determines how Talkwren drafts "
                                "your text.")),
         buildDefaultGroup(), SettingsStyle::heading(tr("App groups")), buildGroupStyles(), buildAppHeader(),
         SettingsStyle::note(tr("Use group style follows the app\u2019s group, or the default style for other apps.")),
         apps_},
        12));
    refreshApps();
}

QWidget* DraftingStyleSettings::buildDefaultGroup() {
    auto* picker = new StylePicker(tr("Default drafting style"), preferences_.defaultStyle, {},
                                   [this](std::optional<DraftingStyle> style) {
                                       // The default style has nothing to fall back on, so an
                                       // empty choice changes and stores nothing.
                                       if (!style) return;
                                       preferences_.defaultStyle = *style;
                                       store();
                                   });
    // The text is set before the signal is connected, so building the page does not write the
    // preferences. Instructions that were absent stay absent until the field is edited.
    customInstructions_->setText(QString::fromStdString(preferences_.customInstructions.value_or("")));
    customInstructions_->setPlaceholderText(tr("e.g. Use short sentences and contractions"));
    customInstructions_->setAccessibleName(tr("Custom style instructions"));
    // Stored as typed after every keystroke, not trimmed: an empty field stores the empty text.
    connect(customInstructions_, &QLineEdit::textChanged, this, [this](const QString& text) {
        preferences_.customInstructions = text.toStdString();
        store();
    });
    return SettingsStyle::group(
        {SettingsStyle::inlineStack({SettingsStyle::heading(tr("Default style")), nullptr, picker}),
         SettingsStyle::note(tr("Choose Expand into a prompt to turn a spoken request into detailed instructions. "
                                "Verbatim uses the original transcript.")),
         SettingsStyle::heading(tr("Custom style instructions")), customInstructions_});
}

QWidget* DraftingStyleSettings::buildGroupStyles() {
    std::vector<QWidget*> rows;
    for (const DraftingGroup group : DraftingGroup::allCases) {
        const std::string key(group.rawValue());
        // A group without an entry follows the default style; the picker gets nullopt for it and
        // shows that as "Use global style".
        const auto stored = preferences_.groups.find(key);
        const QString name = translatedMessage(group.rawValue());
        auto* picker = new StylePicker(
            tr("%1 drafting style").arg(name),
            stored == preferences_.groups.end() ? std::nullopt : std::optional<DraftingStyle>(stored->second),
            tr("Use global style"), [this, key](std::optional<DraftingStyle> style) {
                if (style) {
                    preferences_.groups.insert_or_assign(key, *style);
                } else {
                    // Going back to the global style removes the entry, since the map's values are
                    // plain styles with no way to say "none".
                    preferences_.groups.erase(key);
                }
                store();
            });
        rows.push_back(
            SettingsStyle::stack({SettingsStyle::inlineStack({SettingsStyle::heading(name), nullptr, picker}),
                                  SettingsStyle::note(memberNames(group))},
                                 3));
    }
    return SettingsStyle::group(rows);
}

QWidget* DraftingStyleSettings::buildAppHeader() {
    auto* add = new QPushButton(tr("Add App\u2026"));
    connect(add, &QPushButton::clicked, this, &DraftingStyleSettings::chooseDesktopEntry);
    return SettingsStyle::inlineStack({SettingsStyle::heading(tr("Per-app overrides")), nullptr, add});
}

// Linux applications are known by their desktop entries; the entry's file name is the app id the
// workspace reports.
void DraftingStyleSettings::chooseDesktopEntry() {
    // open() returns at once, so this method ends before a file is chosen and the result arrives
    // through fileSelected. The dialog deletes itself when closed.
    auto* dialog = new QFileDialog(window(), tr("Add App"), QStringLiteral("/usr/share/applications"),
                                   tr("Applications (*.desktop)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::Accept, tr("Add App"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        const auto entry = desktopEntry(path);
        if (!entry) {
            QMessageBox::warning(window(), QStringLiteral("Talkwren"),
                                 tr("This file is not an application\u2019s desktop entry.") + QStringLiteral("\n\n") +
                                     tr("Choose the .desktop file of an installed application."));
            return;
        }
        addApp(entry->first, entry->second);
    });
    dialog->open();
}

// Identifiers are stored in lower case, so "org.Example.App" and "org.example.app" share one
// override. A duplicate returns before anything is stored or rebuilt.
void DraftingStyleSettings::addApp(const std::string& identifier, const std::string& name) {
    const std::string key = QString::fromStdString(identifier).toLower().toStdString();
    if (preferences_.apps.contains(key)) return;
    // A new override starts without a style, which its picker shows as "Use group style", so
    // adding an application does not yet choose a style for it.
    preferences_.apps.emplace(key, AppDraftingRule{name, std::nullopt});
    store();
    refreshApps();
}

// Expects the key as stored, in lower case, because it is not folded here; the rows pass exactly
// that. An unknown key erases nothing, yet the record is still stored and the rows are rebuilt.
void DraftingStyleSettings::removeApp(const std::string& identifier) {
    preferences_.apps.erase(identifier);
    store();
    refreshApps();
}

// Rebuilds all override rows from the preferences. The entries are copied into a vector so that
// they can be sorted by displayed name, not by key; the stable sort leaves equal names in the
// order the map yields them.
void DraftingStyleSettings::refreshApps() {
    SettingsStyle::clearLayout(appsLayout_);
    std::vector<std::pair<std::string, AppDraftingRule>> entries(preferences_.apps.begin(), preferences_.apps.end());
    std::stable_sort(entries.begin(), entries.end(), [order = LocalizedStandardOrder()](const auto& a, const auto& b) {
        return order(a.second.name, b.second.name);
    });
    for (const auto& [identifier, rule] : entries) appsLayout_->addWidget(appRow(identifier, rule));
}

QWidget* DraftingStyleSettings::appRow(const std::string& identifier, const AppDraftingRule& rule) {
    const QString name = QString::fromStdString(rule.name);
    auto* picker = new StylePicker(tr("%1 drafting style").arg(name), rule.style, tr("Use group style"),
                                   [this, identifier](std::optional<DraftingStyle> style) {
                                       // The rule passed to appRow() belongs to the temporary
                                       // vector in refreshApps(), so the callback keeps a copy of
                                       // the identifier and looks the entry up again. If the entry
                                       // has gone, nothing is stored.
                                       const auto found = preferences_.apps.find(identifier);
                                       if (found == preferences_.apps.end()) return;
                                       // Unlike a group, an application keeps its entry when the
                                       // style is empty, so its row stays in the list until it is
                                       // removed.
                                       found->second.style = style;
                                       store();
                                   });
    auto* remove = new QPushButton(symbolIcon(Symbol::minusCircle, &SettingsStyle::secondaryLabel), {});
    remove->setAccessibleName(tr("Remove %1 override").arg(name));
    remove->setToolTip(remove->accessibleName());
    remove->setFlat(true);
    connect(remove, &QPushButton::clicked, this, [this, identifier] { removeApp(identifier); });
    QWidget* row = SettingsStyle::inlineStack({SettingsStyle::heading(name), nullptr, picker, remove});
    // The identifier tells apart two rows whose applications have the same name.
    row->setToolTip(QString::fromStdString(identifier));
    return row;
}

void DraftingStyleSettings::store() { defaults_.write(stored::draftingStyles, preferences_.encode()); }

} // namespace talkwren
