#pragma once

#include <QDBusVariant>
#include <QObject>

class QWidget;

#include <optional>

namespace talkwren {

// The desktop's light or dark appearance and its contrast setting, read from the freedesktop
// settings portal ("org.freedesktop.appearance": "color-scheme" and "contrast") where the desktop
// offers one, otherwise from the application palette that the desktop's platform theme gives Qt.
// Emits changed() whenever either moves, so drawn views re-resolve their colours. Main thread only.
class Appearance final : public QObject {
    Q_OBJECT
public:
    static Appearance& shared();

    bool isDark() const;
    // Whether views in this view's window are drawn dark: the window's own appearance where it keeps
    // one, otherwise the desktop's. A null view asks for the desktop's.
    bool isDark(const QWidget* view) const;
    // Keeps this window dark whatever the desktop's appearance (the setup guide); the views already
    // inside it resolve their colours again.
    void keepDark(QWidget* window);
    bool isIncreasedContrast() const { return increasedContrast_; }
    // Fixes the appearance whatever the desktop says (the screenshot host shows both); nullopt
    // follows the desktop again.
    void force(std::optional<bool> dark);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Appearance();
    void readPortal();
    Q_SLOT void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
    bool paletteIsDark() const;

    std::optional<bool> portalDark_;
    std::optional<bool> forcedDark_;
    bool increasedContrast_ = false;
};

} // namespace talkwren
