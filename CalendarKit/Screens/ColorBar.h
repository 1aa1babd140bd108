#pragma once
// A bar of one palette colour in a rounded rectangle: the coloured edge of a block row, the
// connector between two timeline icons.
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace CalendarKit {

class ColorBar : public QWidget {
    Q_OBJECT
public:
    ColorBar(int width, qreal radius, const ThemeKit::HVNColor &fill, QWidget *parent = nullptr);

    ThemeKit::HVNColor fill() const { return m_fill; }
    void setFill(const ThemeKit::HVNColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    ThemeKit::HVNColor m_fill;
};

} // namespace CalendarKit
