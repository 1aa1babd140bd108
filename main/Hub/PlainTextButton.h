#pragma once
// A text button without chrome: monospaced capitals in a palette colour, with an optional symbol
// before them. The colour is resolved at each paint, so it follows appearance and accent changes.
#include "ThemeKit/HVNColor.h"

#include <QAbstractButton>

namespace Halvenor {

class PlainTextButton : public QAbstractButton {
    Q_OBJECT
public:
    PlainTextButton(const QString &title, const ThemeKit::HVNColor &color, qreal fontSize,
                    const QString &symbol = {}, QWidget *parent = nullptr);

    ThemeKit::HVNColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeKit::HVNColor m_color;
    QString m_symbol;
};

} // namespace Halvenor
