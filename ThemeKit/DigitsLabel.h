#pragma once
// One line of text whose digits all take the width of the widest digit, so a running clock or a
// column of times does not jitter (Qt 6.4 cannot switch a font's tabular figures on). A screen reader
// reads its text as it is when read, and hears nothing as a running clock ticks.
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace ThemeKit {

class DigitsLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    DigitsLabel(const QFont &font, const HVNColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Does nothing when the text is unchanged.
    void setText(const QString &text);
    HVNColor color() const { return m_color; }
    void setColor(const HVNColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal digitWidth() const;

    QString m_text;
    HVNColor m_color;
};

} // namespace ThemeKit
