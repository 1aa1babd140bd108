#pragma once
// A background that moves its borderless window when the mouse is pressed on it and dragged: once
// the pointer has gone the platform's drag distance with the button held, the window follows the
// pointer until the button is released. A click stays a click, and the keys stay with the window.
// Buttons in front of it click as usual.
#include <QPoint>
#include <QWidget>
#include <optional>

namespace ScreenKit {

class DragArea : public QWidget {
    Q_OBJECT
public:
    explicit DragArea(QWidget *parent = nullptr);

signals:
    // The user has just moved the window by dragging the area.
    void dragged();
    // The button came up after the window was moved (not after a click).
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where the press was, on the screen, and where the window stood then.
    std::optional<QPoint> m_pressedAt;
    QPoint m_windowAt;
    bool m_moving = false;
};

} // namespace ScreenKit
