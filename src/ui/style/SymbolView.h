#pragma once

#include "ui/style/Symbols.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace talkwren {

// The colour a symbol takes, read each time it is drawn so that it follows the appearance of the
// widget it is drawn in (none for an icon).
using SymbolColor = std::function<QColor(const QWidget*)>;

// A symbol shown on its own, drawn at the screen's scale whenever it paints.
class SymbolView final : public QWidget {
public:
    SymbolView(Symbol symbol, int side, SymbolColor color, QWidget* parent = nullptr);
    Symbol symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    SymbolColor color_;
};

// A symbol as the toolkit's icon, for its buttons: drawn afresh at every size and scale asked
// for, in the disabled look when the button is disabled.
QIcon symbolIcon(Symbol symbol, SymbolColor color);

} // namespace talkwren
