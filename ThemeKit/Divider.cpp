/*
 * Fills a strip of fixed one-pixel height with the line colour, resolved at each paint; layouts
 * may stretch its width.
 */
#include "ThemeKit/Divider.h"

#include "ThemeKit/HVN.h"

#include <QPainter>

namespace ThemeKit {

Divider::Divider(QWidget *parent)
    : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), HVN::line().resolve(this));
}

} // namespace ThemeKit
