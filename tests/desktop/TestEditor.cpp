// A small Qt editor the desktop tests drive: a single-line field, a password field and a text
// area, one of which has the focus, with a given text and selection.
//
//   talkwren_test_editor --focus field|password|area|pasting-field [--text TEXT]
//                        [--select LOCATION LENGTH] [--late-paste MILLISECONDS] [--second-window]
//
// LOCATION and LENGTH count UTF-16 units, as Qt does. With --late-paste the focused field fetches
// the clipboard that long after the paste key, as a browser does, instead of at once. A second
// window of the same process holds one more field, "second field", and opens first. The pasting
// field, "pasting field", is there only when it has the focus: an editable field whose
// accessibility interface offers its text but no way to edit it, as some web views, so that it
// takes drafts only by the paste key.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

struct Options {
    QString focus = QStringLiteral("field");
    QString text;
    int location = -1;
    int length = 0;
    int pasteDelay = -1;
    bool secondWindow = false;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (argument == QLatin1String("--focus") && hasValue) options.focus = arguments[++index];
        if (argument == QLatin1String("--text") && hasValue) options.text = arguments[++index];
        if (argument == QLatin1String("--late-paste") && hasValue) options.pasteDelay = arguments[++index].toInt();
        if (argument == QLatin1String("--second-window")) options.secondWindow = true;
        if (argument == QLatin1String("--select") && index + 2 < arguments.size()) {
            options.location = arguments[++index].toInt();
            options.length = arguments[++index].toInt();
        }
    }
    return options;
}

// Takes the paste key from a field and inserts the clipboard's text a while later.
class LatePaste final : public QObject {
public:
    LatePaste(QWidget* field, int delay) : QObject(field), delay_(delay) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            return false;
        }
        QTimer::singleShot(delay_, watched, [watched] {
            const QString text = QGuiApplication::clipboard()->text();
            if (auto* line = qobject_cast<QLineEdit*>(watched)) line->insert(text);
            if (auto* area = qobject_cast<QPlainTextEdit*>(watched)) area->insertPlainText(text);
        });
        return true;
    }

private:
    int delay_;
};

// A line edit as the accessibility interface sees it: editable, its text and selection readable,
// but no editable-text interface, so that no other program can insert into it.
class PastingFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PastingFieldAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? field()->text() : QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int start, int end) override { field()->setSelection(start, end - start); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(field()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* pastingFieldAccessible(const QString&, QObject* object) {
    auto* field = qobject_cast<QLineEdit*>(object);
    if (!field || field->objectName() != QLatin1String("pasting field")) return nullptr;
    return new PastingFieldAccessible(field);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QAccessible::installFactory(pastingFieldAccessible);
    const Options options = parse(application.arguments());

    QWidget second;
    second.setWindowTitle(QStringLiteral("Talkwren test editor, second window"));
    auto* secondField = new QLineEdit(&second);
    secondField->setAccessibleName(QStringLiteral("second field"));
    second.resize(320, 80);
    if (options.secondWindow) second.show();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Talkwren test editor"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("field"));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setAccessibleName(QStringLiteral("password"));
    auto* area = new QPlainTextEdit;
    area->setAccessibleName(QStringLiteral("area"));
    layout->addWidget(field);
    layout->addWidget(password);
    layout->addWidget(area);

    QWidget* focused = field;
    if (options.focus == QLatin1String("password")) focused = password;
    if (options.focus == QLatin1String("area")) focused = area;
    if (options.focus == QLatin1String("pasting-field")) {
        auto* pastingField = new QLineEdit;
        pastingField->setObjectName(QStringLiteral("pasting field"));
        pastingField->setAccessibleName(QStringLiteral("pasting field"));
        layout->addWidget(pastingField);
        focused = pastingField;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        line->setText(options.text);
        if (options.location >= 0) line->setSelection(options.location, options.length);
    } else {
        area->setPlainText(options.text);
        if (options.location >= 0) {
            QTextCursor cursor = area->textCursor();
            cursor.setPosition(options.location);
            cursor.setPosition(options.location + options.length, QTextCursor::KeepAnchor);
            area->setTextCursor(cursor);
        }
    }
    if (options.pasteDelay >= 0) new LatePaste(focused, options.pasteDelay);
    window.resize(480, 320);
    window.show();
    window.activateWindow();
    focused->setFocus();
    return application.exec();
}
