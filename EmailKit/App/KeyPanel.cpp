#include "EmailKit/App/KeyPanel.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace EmailKit {

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Shown and hidden again for the life of the tool, never closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
}

void KeyPanel::setContent(QWidget *content) {
    if (m_content) m_content->removeEventFilter(this);
    m_content = content;
    content->setParent(this);
    layout()->addWidget(content);
    content->installEventFilter(this);
    fitContent();
}

void KeyPanel::fitContent() {
    if (!m_content) return;
    const QSize want = m_content->sizeHint();
    if (want.isValid() && want != size()) setFixedSize(want);
}

bool KeyPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) fitContent();
    return QWidget::eventFilter(watched, event);
}

void KeyPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void KeyPanel::mousePressEvent(QMouseEvent *event) {
    // Presses that no control took land here: the card's background.
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->globalPosition().toPoint();
        m_pressOrigin = pos();
    }
    QWidget::mousePressEvent(event);
}

void KeyPanel::mouseMoveEvent(QMouseEvent *event) {
    if (m_pressAt && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = event->globalPosition().toPoint() - *m_pressAt;
        if (delta.manhattanLength() >= QApplication::startDragDistance()) {
            // The window manager moves it where it can; without one, we do.
            if (windowHandle() && windowHandle()->startSystemMove())
                m_pressAt.reset();
            else
                move(m_pressOrigin + delta);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void KeyPanel::mouseReleaseEvent(QMouseEvent *event) {
    m_pressAt.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace EmailKit
