#pragma once
// A pair of − and + buttons in one outlined capsule. It shows a value it is given and asks for
// the next one by `stepped`; the owner writes it and gives the stepper the stored value back.
// Each button is disabled where a step would leave the range.
#include <QWidget>

class QAbstractButton;

namespace CalendarKit {

class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    void setRange(int minimum, int maximum);

    // What a screen reader calls the two buttons ("Fewer days in the rotation").
    void setNames(const QString &down, const QString &up);
    QAbstractButton *downButton() const { return m_down; }
    QAbstractButton *upButton() const { return m_up; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The value one step away, kept inside the range.
    void stepped(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step(int by);
    void refreshButtons();

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    QAbstractButton *m_down;
    QAbstractButton *m_up;
};

} // namespace CalendarKit
