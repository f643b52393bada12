#pragma once

#include <QObject>
#include <QString>

namespace talkwren {

// A desktop notification through the freedesktop notification service: how a dictation ended when
// its draft did not reach the field, shown where the user is looking and never taking the focus. A
// newer outcome replaces the one still shown. Where no service runs, nothing is shown.
class OutcomeNotification final : public QObject {
    Q_OBJECT
public:
    explicit OutcomeNotification(QObject* parent = nullptr);

    // `action` names what choosing the notification opens.
    void show(const QString& summary, const QString& body, const QString& action);
    // The server numbered the notification shown last and has not closed it.
    bool isShowing() const { return shownID_ != 0; }

signals:
    // The user chose the notification or its action.
    void chosen();

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

private:
    uint shownID_ = 0;
};

} // namespace talkwren
