#pragma once
// Short text on a capsule fill, padded 6 across and 1 up and down (a class name beside homework).
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace CalendarKit {

class CapsuleLabel : public QWidget {
    Q_OBJECT
public:
    CapsuleLabel(const QFont &font, const ThemeKit::HVNColor &fill, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    ThemeKit::HVNColor m_fill;
};

} // namespace CalendarKit
