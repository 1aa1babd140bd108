/*
 * Paints a frame as a filled rounded rectangle with a hairline on top, around a vertical layout
 * that holds the content. A new radius or fill only needs a repaint, while a new padding goes
 * through the layout's margins. Colours are resolved against the card at each paint.
 */
#include "ThemeKit/Card.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace ThemeKit {

Card::Card(QWidget *parent, qreal padding, qreal radius)
    : QFrame(parent)
    , m_body(new QVBoxLayout(this))
    , m_padding(padding)
    , m_radius(radius)
    , m_fill(HVN::surface()) {
    setPadding(padding);
    m_body->setSpacing(8);
}

void Card::setPadding(qreal padding) {
    m_padding = padding;
    // Margins are whole pixels but m_padding keeps the fraction: 12.5 gives margins of 13.
    const int p = int(std::lround(padding));
    m_body->setContentsMargins(p, p, p, p);
}

void Card::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

void Card::setFill(const HVNColor &fill) {
    m_fill = fill;
    update();
}

void Card::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(continuousRoundedRect(r, m_radius), m_fill.resolve(this));
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousBorder(r, m_radius, 1));
}

Card *hvnCard(QWidget *content, qreal padding, qreal radius) {
    auto *card = new Card(nullptr, padding, radius);
    // Null content gives an empty card.
    if (content) card->body()->addWidget(content);
    return card;
}

} // namespace ThemeKit
