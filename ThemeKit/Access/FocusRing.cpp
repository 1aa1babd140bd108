/*
 * Draws a two-line focus ring on the focused control while the keyboard was the last thing used.
 * One event filter on the application watches keys, presses and focus changes and keeps the answer
 * in a single flag; both paint overloads check it through shown() and draw nothing otherwise. When
 * the flag changes, the focused control is repainted, so the ring comes or goes at once.
 */
#include "ThemeKit/Access/FocusRing.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace ThemeKit::FocusRing {

namespace {

// What the student used last: a key (or Tab) shows the ring, a click hides it.
class Modality : public QObject {
public:
    // Null without a widget application (a program of QCoreApplication shows no focus).
    static Modality *shared() {
        // The application owns the filter, so this guard goes null as the application is
        // destroyed, and a later one gets its own. While it is null, each call tries again.
        static QPointer<Modality> one;
        if (!one) {
            if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
                one = new Modality(app);
                app->installEventFilter(one);
            }
        }
        return one;
    }

    bool keyboard = false;

    void set(bool on) {
        if (on == keyboard) return;
        keyboard = on;
        if (QWidget *focus = QApplication::focusWidget()) focus->update();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Only events from the window system count, not a key the program sends itself. A
            // modifier alone changes nothing: Shift held ahead of a click brings up no ring.
            if (event->spontaneous() && !isModifier(static_cast<QKeyEvent *>(event)->key())) set(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (event->spontaneous()) set(false);
            break;
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                set(true);
                break;
            case Qt::MouseFocusReason:
                set(false);
                break;
            // Other reasons (a window activated, a popup closed, the program's own setFocus())
            // don't tell what was used, so the last answer stands.
            default:
                break;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
    static bool isModifier(int key) {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
            return true;
        default:
            return false;
        }
    }
};

bool shown(const QWidget *widget) {
    return widget && widget->hasFocus() && keyboardInUse();
}

// Listening from the application's start, before the first focus is given.
void listen() {
    Modality::shared();
}
Q_COREAPP_STARTUP_FUNCTION(listen)

void begin(QPainter &painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
}
} // namespace

void paint(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius) {
    if (!shown(widget)) return;
    begin(painter);
    const QColor outer = HVN::highlight().resolve(widget);
    const QColor inner = HVN::onHighlight().resolve(widget);
    if (radius > 0) {
        painter.setPen(QPen(outer, width));
        painter.drawPath(continuousBorder(rect, radius, width));
        painter.setPen(QPen(inner, innerWidth));
        const QRectF in = rect.adjusted(width, width, -width, -width);
        painter.drawPath(continuousBorder(in, std::max(0.0, radius - width), innerWidth));
    } else {
        painter.setPen(QPen(outer, width));
        painter.drawRect(rect.adjusted(width / 2, width / 2, -width / 2, -width / 2));
        painter.setPen(QPen(inner, innerWidth));
        // A pen is centred on its path: the outer line, 1 pixel in, covers 0 to 2 from the edge,
        // and the inner one, at 2 + 0.5, covers 2 to 3, so they touch without overlapping.
        const qreal at = width + innerWidth / 2;
        painter.drawRect(rect.adjusted(at, at, -at, -at));
    }
    painter.restore();
}

void paint(QPainter &painter, const QWidget *widget, const QPainterPath &outline) {
    if (!shown(widget)) return;
    begin(painter);
    // Both lines inside the outline: doubled pens clipped to it, the wider one under.
    painter.setClipPath(outline, Qt::IntersectClip);
    // The clip cuts off the outer half of each pen: 6 wide leaves 3 pixels inside, then 4 wide
    // covers the outermost 2, leaving 1 of the inner colour. In the other order the highlight
    // would be hidden.
    painter.setPen(QPen(HVN::onHighlight().resolve(widget), 2 * (width + innerWidth)));
    painter.drawPath(outline);
    painter.setPen(QPen(HVN::highlight().resolve(widget), 2 * width));
    painter.drawPath(outline);
    painter.restore();
}

bool keyboardInUse() {
    Modality *m = Modality::shared();
    return m && m->keyboard;
}

void pointerUsed() {
    if (Modality *m = Modality::shared()) m->set(false);
}

} // namespace ThemeKit::FocusRing
