#pragma once
// One line of text whose digits all take the same width, so a countdown doesn't jiggle as it runs
// (the bundled face has proportional figures, and Qt 6.4 can't switch on tabular ones).
#include "ThemeKit/HVNColor.h"

#include <QFont>
#include <QWidget>

namespace CalendarKit {

class DigitsLabel : public QWidget {
    Q_OBJECT
public:
    DigitsLabel(const QFont &font, const ThemeKit::HVNColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal advance(QChar c) const;
    qreal textWidth() const;

    QString m_text;
    QFont m_font;
    ThemeKit::HVNColor m_color;
    qreal m_digit = 0; // the widest digit's advance
};

} // namespace CalendarKit
