#pragma once
// A button that is only a symbol (plain and borderless styles): no fill, the symbol in a palette
// colour, dimmed while pressed or disabled. Its help text says what it does.
#include "ThemeKit/HVNColor.h"

#include <QAbstractButton>

namespace ThemeKit {

class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    // `size` is the font size the symbol matches.
    SymbolButton(const QString &name, qreal size, const HVNColor &color, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    HVNColor color() const { return m_color; }
    void setColor(const HVNColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    qreal m_size;
    HVNColor m_color;
};

} // namespace ThemeKit
