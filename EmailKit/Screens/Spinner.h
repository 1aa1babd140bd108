#pragma once
// An indeterminate progress spinner: twelve spokes turning, in one colour. Runs only while shown.
#include <QBasicTimer>
#include <QColor>
#include <QWidget>

class QPainter;

namespace EmailKit {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(qreal side, QColor colour, QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The spokes in `rect` at a step (0 to 11) of the turn; for widgets that draw one themselves.
    static void paint(QPainter &painter, const QRectF &rect, const QColor &colour, int step);
    // The step for now: one turn a second.
    static int currentStep();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    qreal m_side;
    QColor m_colour;
    QBasicTimer m_timer;
};

} // namespace EmailKit
