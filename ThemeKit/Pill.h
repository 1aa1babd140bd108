#pragma once
// A chip: short text, optionally after a symbol, centred on a capsule fill (secondary surface and
// ink, padded 10 across and 4 up and down by default).
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace ThemeKit {

class Pill : public QWidget {
    Q_OBJECT
public:
    explicit Pill(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setFill(const HVNColor &fill);
    void setTextColor(const HVNColor &color);
    // Optional symbol before the text.
    void setSymbol(const QString &name);
    void setPadding(qreal across, qreal upDown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal contentWidth() const;

    QString m_text;
    QString m_symbol;
    HVNColor m_fill;
    HVNColor m_textColor;
    qreal m_padX = 10;
    qreal m_padY = 4;
};

} // namespace ThemeKit
