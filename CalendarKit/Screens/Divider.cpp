/*
 * Paints a horizontal line one pixel high across the width it is given, resolving its colour at
 * each paint.
 */
#include "CalendarKit/Screens/Divider.h"

#include "ThemeKit/HVN.h"

#include <QPainter>

namespace CalendarKit {

Divider::Divider(QWidget *parent)
    : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeKit::HVN::line().resolve(this));
}

} // namespace CalendarKit
