#include "EmailKit/App/KeyPanel.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace EmailKit {

namespace {

// Lays out `w` and what it shows now, innermost first. Qt lays out none of a hidden window's
// widgets: a layout that asked once to be laid out asks no more, so a container keeps the size hint
// of the first change after the window hid (the busy screen of a run) or of the page shown then.
void layOutNow(QWidget *w) {
    for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden()) layOutNow(child);
    if (QLayout *layout = w->layout()) {
        layout->invalidate();
        // Tells the parent's layout of the new hint, too.
        layout->activate();
    }
}

} // namespace

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Shown and hidden again for the life of the tool, never closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // What a window switcher and a screen reader call it.
    setWindowTitle(QStringLiteral("Inkwren"));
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

void KeyPanel::setVisible(bool visible) {
    // Sized before it maps, so the window manager places and draws it at the size of what it shows.
    if (visible && !isVisible() && m_content) {
        layOutNow(m_content);
        fitContent();
    }
    QWidget::setVisible(visible);
}

bool KeyPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) fitContent();
    return QWidget::eventFilter(watched, event);
}

void KeyPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void KeyPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // On X11, every desktop: _NET_WM_DESKTOP "all" (0xFFFFFFFF), set before the window is mapped.
    // Only on the X11 platform (the offscreen one may answer for X11 without a connection).
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static const char name[] = "_NET_WM_DESKTOP";
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    if (!reply) return;
    const quint32 all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(winId()), reply->atom, XCB_ATOM_CARDINAL, 32,
                        1, &all);
    free(reply);
    xcb_flush(c);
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
