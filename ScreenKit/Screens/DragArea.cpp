#include "ScreenKit/Screens/DragArea.h"

#include <QMouseEvent>
#include <QWindow>

namespace ScreenKit {

DragArea::DragArea(QWidget *parent)
    : QWidget(parent) {}

void DragArea::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace ScreenKit
