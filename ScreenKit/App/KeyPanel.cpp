#include "ScreenKit/App/KeyPanel.h"

namespace ScreenKit {

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Glintara"));
}

void KeyPanel::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    emit moved();
}

void KeyPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace ScreenKit
