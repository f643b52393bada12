#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace talkwren {

// The dialog of one dictionary entry: the preferred spelling and, optionally, the phrase speech
// recognition writes instead. It only collects the texts; the dictionary page saves them and shows
// a refusal in the error line, with the texts as typed, until the entry saves or the user cancels.
class TermEditor final : public QDialog {
    Q_OBJECT
public:
    TermEditor(bool editing, const QString& spelling, const QString& heardAs, QWidget* parent);

    QString spelling() const;
    QString heardAs() const;
    void showError(const QString& message);

    QLineEdit* spellingField() const { return spellingField_; }
    QLineEdit* heardAsField() const { return heardAsField_; }
    QLabel* errorLabel() const { return errorLabel_; }

private:
    QLineEdit* spellingField_;
    QLineEdit* heardAsField_;
    QLabel* errorLabel_;
};

} // namespace talkwren
