#pragma once

#include "ui/style/Symbols.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <optional>

namespace talkwren {

// The drawn pieces of the status popover. Each paints itself in the current appearance.

// The purple tile with the waveform, the name, and the status badge.
class PopoverHeader final : public QWidget {
public:
    explicit PopoverHeader(QWidget* parent);
    void setBadge(const QString& text, const QColor& indicator);
    QSize sizeHint() const override;
    // Where the name and the badge are drawn: the badge keeps to the room beside the name and cuts
    // its text with "…" rather than grow over it.
    QRectF titleRect() const;
    QRectF badgeRect() const;
    QString shownBadge() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString badge_;
    QColor indicator_;
};

// One segment of the On / Paused switch.
class SwitchSegment final : public QAbstractButton {
public:
    // The On segment is drawn in the accent colour when selected, the other in grey.
    SwitchSegment(const QString& title, bool isOn, QWidget* parent);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isOn_;
    bool selected_ = false;
};

// The rounded strip with "Shortcut", the key's name and the On / Paused switch.
class ShortcutStrip final : public QWidget {
public:
    explicit ShortcutStrip(QWidget* parent);
    void setKeyName(const QString& name);
    SwitchSegment* on() const { return on_; }
    SwitchSegment* paused() const { return paused_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* keyCapsule_;
    QString keyName_;
    SwitchSegment* on_;
    SwitchSegment* paused_;
};

// The thin line between the rows and Quit.
class PopoverDivider final : public QWidget {
public:
    explicit PopoverDivider(QWidget* parent);
    QSize sizeHint() const override { return {336, 9}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An action row: symbol, title, optional trailing text or count, with a highlight under the pointer.
class PopoverRow final : public QAbstractButton {
public:
    PopoverRow(Symbol symbol, const QString& title, QWidget* parent);
    void setSymbol(Symbol symbol, bool accented);
    // Text after the title, in the secondary colour (e.g. the paste key).
    void setTrailingText(const QString& text) {
        trailing_ = text;
        update();
    }
    // A count in a small capsule followed by a chevron (the saved drafts).
    void setCount(std::optional<std::size_t> count) {
        count_ = count;
        update();
    }
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Symbol symbol_;
    bool accented_ = false;
    QString trailing_;
    std::optional<std::size_t> count_;
    bool hovered_ = false;
};

} // namespace talkwren
