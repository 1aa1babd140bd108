#pragma once
// A timeline block's round icon: the class symbol on a 32-point circle with a hairline border.
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace CalendarKit {

class TimelineIcon : public QWidget {
    Q_OBJECT
public:
    explicit TimelineIcon(QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    ThemeKit::HVNColor fill() const { return m_fill; }
    ThemeKit::HVNColor tint() const { return m_tint; }
    // The whole icon's opacity (a finished block is dimmed).
    qreal opacity() const { return m_opacity; }
    void set(const QString &symbol, const ThemeKit::HVNColor &fill, const ThemeKit::HVNColor &tint,
             qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    ThemeKit::HVNColor m_fill;
    ThemeKit::HVNColor m_tint;
    qreal m_opacity = 1;
};

} // namespace CalendarKit
