#include "ThemeKit/HoverWatch.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ThemeKit {

HoverWatch &HoverWatch::shared() {
    static HoverWatch *watch = new HoverWatch; // lives for the process, like the application's filters
    return *watch;
}

void HoverWatch::install() {
    if (m_installed || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    m_installed = true;
    qApp->installEventFilter(this);
}

bool HoverWatch::pointerIsOver(const QWidget *widget) {
    if (!widget || !widget->isVisible()) return false;
    const QPoint global = QCursor::pos();
    if (!widget->rect().contains(widget->mapFromGlobal(global))) return false;
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != widget->window() && !modal->isAncestorOf(widget)) return false;
    const QWidget *top = QApplication::widgetAt(global);
    return top && (top == widget || widget->isAncestorOf(top));
}

void HoverWatch::recheck() {
    m_queued = false;
    for (QWidget *w : QApplication::allWidgets()) {
        if (!w->testAttribute(Qt::WA_UnderMouse) || pointerIsOver(w)) continue;
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        w->update();
    }
    // And what came under the still pointer lights up, as it would after a move: outermost first,
    // as Qt enters them.
    const QPoint global = QCursor::pos();
    QList<QWidget *> entered;
    for (QWidget *w = QApplication::widgetAt(global); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->testAttribute(Qt::WA_UnderMouse) && pointerIsOver(w)) entered.prepend(w);
    for (QWidget *w : entered) {
        w->setAttribute(Qt::WA_UnderMouse, true);
        const QPointF local = w->mapFromGlobal(QPointF(global));
        QEnterEvent enter(local, w->window()->mapFromGlobal(QPointF(global)), QPointF(global));
        QCoreApplication::sendEvent(w, &enter);
        w->update();
    }
}

void HoverWatch::recheckLater() {
    if (m_queued) return;
    m_queued = true;
    // After the event has done its work (the list has scrolled, the dialog has gone).
    QTimer::singleShot(0, this, &HoverWatch::recheck);
}

bool HoverWatch::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
    case QEvent::ApplicationDeactivate:
        recheckLater();
        break;
    case QEvent::Hide:
    case QEvent::Show:
        // A window (dialog, menu, panel) appearing over others or going away.
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->isWindow()) recheckLater();
        break;
    default:
        break;
    }
    return false;
}

} // namespace ThemeKit
