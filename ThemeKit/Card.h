#pragma once
// The standard card: `padding` on every edge, a surface fill in a continuous rounded rectangle of
// corner radius `radius`, and a one-pixel hairline stroked inside its border.
//
//   auto *card = new Card(parent);          // 20 padding, radius 20
//   card->body()->addWidget(new Label(…));   // the card's own vertical layout
#include "ThemeKit/HVNColor.h"

#include <QFrame>

class QVBoxLayout;

namespace ThemeKit {

class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr, qreal padding = 20, qreal radius = 20);

    // The card's vertical layout; its margins are the padding.
    QVBoxLayout *body() const { return m_body; }
    qreal padding() const { return m_padding; }
    qreal radius() const { return m_radius; }
    void setPadding(qreal padding);
    void setRadius(qreal radius);
    // Surface by default.
    void setFill(const HVNColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body;
    qreal m_padding;
    qreal m_radius;
    HVNColor m_fill;
};

// Wraps `content` in a standard card (the card takes ownership) and returns the card.
Card *hvnCard(QWidget *content, qreal padding = 20, qreal radius = 20);

} // namespace ThemeKit
