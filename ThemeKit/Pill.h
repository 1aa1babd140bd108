#pragma once
// A chip: short text on a capsule fill (secondary surface and ink by default).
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QString m_symbol;
    HVNColor m_fill;
    HVNColor m_textColor;
};

} // namespace ThemeKit
