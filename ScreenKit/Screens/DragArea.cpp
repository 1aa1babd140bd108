#include "ScreenKit/Screens/DragArea.h"

#include <QApplication>
#include <QMouseEvent>

namespace ScreenKit {

DragArea::DragArea(QWidget *parent)
    : QWidget(parent) {}

void DragArea::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->globalPosition().toPoint();
        m_windowAt = window()->pos();
        m_moving = false;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DragArea::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint by = event->globalPosition().toPoint() - *m_pressedAt;
    if (!m_moving && by.manhattanLength() < QApplication::startDragDistance()) return;
    // The window moves itself rather than hand the pointer to the window manager: the manager's move
    // would start from where the pointer is now, not from the press, and would keep the keys (Esc
    // ends its move) until the button comes up.
    m_moving = true;
    window()->move(m_windowAt + by);
    emit dragged();
}

void DragArea::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_pressedAt) {
        const bool moved = m_moving;
        m_pressedAt.reset();
        m_moving = false;
        event->accept();
        if (moved) emit dragEnded();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace ScreenKit
