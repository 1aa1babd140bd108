#pragma once
// A container drawn as a rounded rectangle with continuous corners (a capsule when the radius is
// negative), filled with a palette colour, optionally with a 1-point border inside its edge.
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace ScreenKit {

class FilledBox : public QWidget {
    Q_OBJECT
public:
    FilledBox(qreal radius, const ThemeKit::HVNColor &fill, QWidget *parent = nullptr);
    void setFill(const ThemeKit::HVNColor &fill);
    void setBorder(const ThemeKit::HVNColor &border);
    ThemeKit::HVNColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    ThemeKit::HVNColor m_fill;
    ThemeKit::HVNColor m_border;
};

} // namespace ScreenKit
