#pragma once
// A background that moves its borderless window while the mouse is pressed on it: the window
// manager follows the pointer until the button is released. Buttons in front of it click as usual.
#include <QWidget>

namespace ScreenKit {

class DragArea : public QWidget {
    Q_OBJECT
public:
    explicit DragArea(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace ScreenKit
