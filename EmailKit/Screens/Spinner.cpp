#include "EmailKit/Screens/Spinner.h"

#include <QDateTime>
#include <QPainter>
#include <QTimerEvent>
#include <QtMath>

namespace EmailKit {

Spinner::Spinner(qreal side, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_colour(std::move(colour)) {
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize Spinner::sizeHint() const {
    return {qCeil(m_side), qCeil(m_side)};
}

void Spinner::paint(QPainter &painter, const QRectF &rect, const QColor &colour, int step) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    painter.translate(rect.center());
    QPen pen(colour, qMax(1.0, side / 9.0), Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // The spoke at the current step is the brightest; the ones behind it fade out.
        const int age = (step - spoke + 12) % 12;
        QColor c = colour;
        c.setAlphaF(colour.alphaF() * (1.0 - age / 14.0));
        pen.setColor(c);
        painter.setPen(pen);
        painter.save();
        painter.rotate(spoke * 30.0);
        painter.drawLine(QPointF(0, -side * 0.26), QPointF(0, -side * 0.46));
        painter.restore();
    }
    painter.restore();
}

int Spinner::currentStep() {
    return int((QDateTime::currentMSecsSinceEpoch() / 83) % 12);
}

void Spinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(painter, rect(), m_colour, currentStep());
}

void Spinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer.start(83, Qt::CoarseTimer, this);
}

void Spinner::hideEvent(QHideEvent *event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void Spinner::timerEvent(QTimerEvent *event) {
    if (event->timerId() == m_timer.timerId()) update();
    QWidget::timerEvent(event);
}

} // namespace EmailKit
