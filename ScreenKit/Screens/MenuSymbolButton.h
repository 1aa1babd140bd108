#pragma once
// A borderless menu button that is only a symbol, with no menu indicator: the symbol is drawn in a
// palette colour at each paint, so it follows a change of appearance or accent at once.
#include "ThemeKit/HVNColor.h"

#include <QToolButton>

namespace ScreenKit {

class MenuSymbolButton : public QToolButton {
    Q_OBJECT
public:
    // `size` is the font size the symbol matches.
    MenuSymbolButton(const QString &symbol, qreal size, const ThemeKit::HVNColor &color,
                     QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    ThemeKit::HVNColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    ThemeKit::HVNColor m_color;
};

} // namespace ScreenKit
