#include "ThemeKit/Access/ReadingOrder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace ThemeKit::ReadingOrder {

namespace {

// Rows that touch or overlap by a pixel or two are still two rows.
constexpr int kSlack = 2;

// A child holding something the keyboard can reach, with those widgets in their order.
struct Part {
    QWidget *widget;
    QRect place;
    QList<QWidget *> stops;
};
using Parts = QList<Part>;

// An option of a one-of-N set (Qt's, or an OptionGroup's, which notes each button's own focus
// policy): only the chosen one takes Tab, and the others no focus at all when Tab is all they took.
bool isOption(const QWidget *w) {
    const auto *b = qobject_cast<const QAbstractButton *>(w);
    return b && b->isCheckable() &&
           (b->autoExclusive() || b->group() || b->property("hvnOptionFocusPolicy").isValid());
}

// The widgets marked by keepPlace(), each until it goes. A set rather than a property: a sort asks
// for every widget that takes no focus, and a property is looked up by its name.
QSet<const QObject *> &keepingPlace() {
    static QSet<const QObject *> marked;
    return marked;
}

// What has a place in the chain: whatever takes focus in some way, and every option of a set (or
// other member of a set with one moving stop), so the one that takes the stop later is already in
// its place.
bool hasPlace(const QWidget *w) {
    return !w->focusProxy() && (w->focusPolicy() != Qt::NoFocus || keepingPlace().contains(w) || isOption(w));
}

// Splits the parts at the lines across which none of them reaches, in order along that axis.
QList<Parts> split(Parts parts, bool rows) {
    const auto from = [rows](const QRect &r) { return rows ? r.y() : r.x(); };
    const auto to = [rows](const QRect &r) { return rows ? r.y() + r.height() : r.x() + r.width(); };
    std::stable_sort(parts.begin(), parts.end(),
                     [&](const Part &a, const Part &b) { return from(a.place) < from(b.place); });
    QList<Parts> groups;
    int end = INT_MIN;
    for (const Part &p : std::as_const(parts)) {
        if (groups.isEmpty() || from(p.place) + kSlack >= end) groups.append(Parts());
        groups.last().append(p);
        end = std::max(end, to(p.place));
    }
    return groups;
}

// Rows top to bottom, each read along its direction; within a row each column again by rows.
void arrange(Parts parts, bool rightToLeft, QList<QWidget *> &out) {
    if (parts.size() > 1) {
        const QList<Parts> rows = split(parts, true);
        if (rows.size() > 1) {
            for (const Parts &row : rows)
                arrange(row, rightToLeft, out);
            return;
        }
        QList<Parts> columns = split(parts, false);
        if (columns.size() > 1) {
            if (rightToLeft) std::reverse(columns.begin(), columns.end());
            for (const Parts &column : std::as_const(columns))
                arrange(column, rightToLeft, out);
            return;
        }
        // Laid over each other: by their top, then along the row.
        std::stable_sort(parts.begin(), parts.end(), [rightToLeft](const Part &a, const Part &b) {
            if (a.place.y() != b.place.y()) return a.place.y() < b.place.y();
            return rightToLeft ? a.place.right() > b.place.right() : a.place.x() < b.place.x();
        });
    }
    for (const Part &p : std::as_const(parts))
        out += p.stops;
}

// The widgets under `parent` that take focus, in reading order; each widget before its children.
QList<QWidget *> readOrder(const QWidget *parent) {
    Parts parts;
    for (QObject *o : parent->children()) {
        if (!o->isWidgetType()) continue;
        auto *w = static_cast<QWidget *>(o);
        if (w->isWindow() || w->isHidden()) continue;
        QList<QWidget *> stops;
        if (hasPlace(w)) stops.append(w);
        stops += readOrder(w);
        if (!stops.isEmpty()) parts.append(Part{w, w->geometry(), std::move(stops)});
    }
    QList<QWidget *> out;
    arrange(std::move(parts), parent->layoutDirection() == Qt::RightToLeft, out);
    return out;
}

// Sorting a big window costs (a Setup page: most of a millisecond), so a window is sorted only when
// something in it appeared, moved or was put elsewhere since the last time: on the next turn of the
// event loop after a widget shows or changes parent, once the widgets have stopped moving (a resize
// moves them on every frame), and before a Tab press when it is due.
class Keeper : public QObject {
public:
    explicit Keeper(QObject *parent)
        : QObject(parent) {
        m_settle.setSingleShot(true);
        m_settle.setInterval(150);
        connect(&m_settle, &QTimer::timeout, this, &Keeper::run);
    }

    static QPointer<Keeper> &shared() {
        static QPointer<Keeper> one;
        return one;
    }

    void done(QWidget *window) {
        m_due.removeIf([window](const QPointer<QWidget> &p) { return !p || p == window; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::ParentChange &&
            type != QEvent::LayoutDirectionChange && type != QEvent::KeyPress)
            return false;
        if (!watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (type == QEvent::KeyPress) {
            // Once, as the key reaches its first receiver, before anyone moves the focus by it.
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                (w->hasFocus() || (w->isWindow() && !w->focusWidget())) && isDue(w->window()))
                apply(w->window());
            return false;
        }
        if (w->isWindow()) {
            if (type == QEvent::Show) mark(w, true);
            return false;
        }
        // A scroll area's content moving under its viewport is scrolling: nothing changes place.
        if (type == QEvent::Move)
            if (auto *area = qobject_cast<QAbstractScrollArea *>(
                    w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                if (area->viewport() == w->parentWidget()) return false;
        QWidget *window = w->window();
        if (window->isVisible()) mark(window, type != QEvent::Move);
        return false;
    }

private:
    bool isDue(QWidget *window) const {
        return std::any_of(m_due.cbegin(), m_due.cend(),
                           [window](const QPointer<QWidget> &p) { return p == window; });
    }
    // Due now (on the next turn) or once the moving has stopped.
    void mark(QWidget *window, bool now) {
        if (!isDue(window)) m_due.append(window);
        if (now) {
            if (m_queued) return;
            m_queued = true;
            QMetaObject::invokeMethod(this, &Keeper::run, Qt::QueuedConnection);
        } else if (!m_queued) {
            m_settle.start();
        }
    }
    void run() {
        m_queued = false;
        m_settle.stop();
        const QList<QPointer<QWidget>> due = m_due;
        for (const QPointer<QWidget> &window : due)
            if (window && window->isVisible()) apply(window);
        m_due.removeIf([](const QPointer<QWidget> &p) { return !p || !p->isVisible(); });
    }

    QList<QPointer<QWidget>> m_due;
    bool m_queued = false;
    QTimer m_settle;
};

} // namespace

void apply(QWidget *window) {
    if (!window) return;
    window = window->window();
    if (Keeper::shared()) Keeper::shared()->done(window);
    const QList<QWidget *> order = readOrder(window);
    if (order.isEmpty()) return;

    // Where the chain has them now, from the window on.
    const QSet<QWidget *> wanted(order.cbegin(), order.cend());
    QList<QWidget *> now;
    now.reserve(order.size());
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (wanted.contains(w)) now.append(w);
    qsizetype first = 0;
    while (first < order.size() && first < now.size() && now[first] == order[first])
        ++first;
    if (first == order.size()) return;

    // Qt moves only widgets that take focus, and only behind one that does: those that take none
    // (the window, options not chosen) take it for the moment.
    QList<QWidget *> lent;
    const auto lend = [&lent](QWidget *w) {
        if (w->focusPolicy() != Qt::NoFocus) return;
        w->setFocusPolicy(Qt::ClickFocus);
        lent.append(w);
    };
    for (qsizetype i = std::max<qsizetype>(first, 1) - 1; i < order.size(); ++i)
        lend(order[i]);
    // The first control right after the window, where Qt looks when the window opens without a
    // focus.
    if (first == 0 && !window->focusProxy()) {
        lend(window);
        QWidget::setTabOrder(window, order.first());
    }
    for (qsizetype i = std::max<qsizetype>(first, 1); i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    for (QWidget *w : std::as_const(lent))
        w->setFocusPolicy(Qt::NoFocus);
}

void keepPlace(QWidget *w) {
    if (!w || keepingPlace().contains(w)) return;
    keepingPlace().insert(w);
    QObject::connect(w, &QObject::destroyed, [w] { keepingPlace().remove(w); });
}

void install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->property("hvnReadingOrder").toBool()) return;
    app->setProperty("hvnReadingOrder", true);
    Keeper::shared() = new Keeper(app);
    app->installEventFilter(Keeper::shared());
}

} // namespace ThemeKit::ReadingOrder
