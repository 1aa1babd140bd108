#pragma once
// A bordered push button whose title is in the warning red: the action it starts removes
// something at once, without asking.
#include <QAbstractButton>

namespace CalendarKit {

class DestructiveButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DestructiveButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace CalendarKit
