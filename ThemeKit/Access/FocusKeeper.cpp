#include "ThemeKit/Access/FocusKeeper.h"

#include "ThemeKit/Access/ReadingOrder.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QScrollArea>
#include <typeinfo>

namespace ThemeKit {

namespace {

bool shows(const QWidget *w) {
    return w && w->isEnabled() && w->isVisibleTo(w->window());
}

// A stop of Tab that shows now. Visible to its window rather than visible: a widget whose parent is
// being hidden still says it is visible until the hiding reaches it.
bool isStop(const QWidget *w, const QWidget *window) {
    return w != window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
           w->isEnabled() && window->isVisible() && w->isVisibleTo(window);
}

// What a student sees as one section: a component of its own (a card, a row of a form, a page, a
// list), not a plain widget or frame that only lays others out.
bool isSection(const QWidget *w) {
    return w->isWindow() || (typeid(*w) != typeid(QWidget) && typeid(*w) != typeid(QFrame));
}

QList<QPointer<QWidget>> sectionsOf(QWidget *w) {
    QList<QPointer<QWidget>> out;
    for (QWidget *p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (isSection(p)) out.append(p);
    return out;
}

// The stop that takes the keyboard from a control that can no longer hold it: in the innermost of
// `sections` that still has a stop, the first after `from` in reading order, round to its first.
QWidget *successor(QWidget *window, const QWidget *from, const QList<QPointer<QWidget>> &sections) {
    QList<QWidget *> order;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        order.append(w);
    const qsizetype n = order.size();
    const qsizetype at = from ? order.indexOf(from) : -1;
    for (const QPointer<QWidget> &section : sections) {
        if (!section || (section != window && !section->isVisibleTo(window))) continue;
        for (qsizetype i = 1; i <= n; ++i) {
            QWidget *w = order[(at + i + n) % n];
            if (isStop(w, window) && (section == window || section->isAncestorOf(w))) return w;
        }
    }
    return nullptr;
}

// Scrolls every scroll area that holds `w` to show it whole (as much as fits), the innermost first.
// Qt does so only for a Tab that moves within one scroll area, and then only for a field's cursor.
void bringIntoSight(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        QWidget *content = area ? area->widget() : nullptr;
        if (!content || !content->isAncestorOf(w)) continue;
        const QRect at(w->mapTo(content, QPoint(0, 0)), w->size());
        constexpr int margin = 8;
        area->ensureVisible(at.center().x(), at.center().y(),
                            std::min(at.width() / 2 + margin, area->viewport()->width() / 2),
                            std::min(at.height() / 2 + margin, area->viewport()->height() / 2));
    }
}

// The rule of the header, for the whole application.
class SectionKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!w->isWindow()) {
                track(w);
                switch (static_cast<QFocusEvent *>(event)->reason()) {
                case Qt::MouseFocusReason:
                case Qt::ActiveWindowFocusReason:
                case Qt::PopupFocusReason:
                    break; // where the student already looks
                default:
                    bringIntoSight(w);
                    // The window may still be laid out anew around it: a page shown with it is
                    // given its room (and a footer shown with it takes some) on the next turn of
                    // the event loop, which can take the control out of sight again: brought into
                    // sight again once that layout is done. A plain Tab leaves none to do.
                    m_sight = w;
                }
            }
            return false;
        case QEvent::LayoutRequest:
            if (m_sight && m_sight->window() == w->window()) sightAgain();
            return false;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            // The student acts again: a layout from now on is not the last focus change's doing.
            m_sight = nullptr;
            return false;
        case QEvent::Hide:
            // Before Qt moves the keyboard on from what hides, so it moves once. (A window minimised
            // hides its widgets spontaneously: they keep the keyboard.)
            if (!w->isWindow() && !event->spontaneous())
                if (QWidget *focus = QApplication::focusWidget();
                    focus && (focus == w || w->isAncestorOf(focus)))
                    if (QWidget *to = successor(w->window(), focus, sectionsOf(focus))) hand(to);
            return false;
        default:
            return false;
        }
    }

private:
    static void hand(QWidget *to) { to->setFocus(Qt::OtherFocusReason); }

    // Once the window's layouts due are done, the control that took the keyboard is brought into
    // sight again: one pass, on the turn after the first of them.
    void sightAgain() {
        if (m_queued == m_sight) return;
        m_queued = m_sight;
        QMetaObject::invokeMethod(
            this,
            [this, w = m_sight] {
                if (w && w->window()->focusWidget() == w) {
                    // Layouts that ask again as others settle are done too.
                    for (int pass = 0; pass < 4; ++pass)
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    bringIntoSight(w);
                }
                if (m_queued == w) m_queued = nullptr;
            },
            Qt::QueuedConnection);
    }

    // Where the control holding a window's keyboard sits, for when it is removed: its sections and
    // the stops before it.
    void track(QWidget *w) {
        QWidget *window = w->window();
        m_held.removeIf([](const Held &h) { return !h.window; });
        auto it = std::find_if(m_held.begin(), m_held.end(),
                               [window](const Held &h) { return h.window == window; });
        if (it == m_held.end()) it = m_held.insert(m_held.end(), Held{window, nullptr, {}});
        if (it->widget == w) return;
        disconnect(it->gone);
        it->widget = w;
        QList<QPointer<QWidget>> before;
        for (QWidget *p = w->previousInFocusChain(); p && p != w && before.size() < 64;
             p = p->previousInFocusChain())
            if (p != window && (p->focusPolicy() & Qt::TabFocus)) before.append(p);
        it->gone = connect(w, &QObject::destroyed, this,
                           [this, window = QPointer<QWidget>(window), sections = sectionsOf(w), before] {
                               // Once the removal is over (the rest of a card goes with it).
                               QMetaObject::invokeMethod(
                                   this, [window, sections, before] { regain(window, sections, before); },
                                   Qt::QueuedConnection);
                           });
    }

    static void regain(QWidget *window, const QList<QPointer<QWidget>> &sections,
                       const QList<QPointer<QWidget>> &before) {
        if (!window || !window->isVisible()) return;
        if (QWidget *now = window->focusWidget(); now && now != window && shows(now)) return;
        // Rows made in place of the removed one are read in their place.
        ReadingOrder::apply(window);
        const QWidget *from = nullptr;
        for (const QPointer<QWidget> &p : before)
            if (p && p->window() == window) {
                from = p;
                break;
            }
        if (QWidget *to = successor(window, from, sections)) hand(to);
    }

    struct Held {
        QPointer<QWidget> window;
        QPointer<QWidget> widget;
        QMetaObject::Connection gone;
    };
    QList<Held> m_held;
    QPointer<QWidget> m_sight;  // took the keyboard since the student last acted
    QPointer<QWidget> m_queued; // to be brought into sight again on the next turn
};

} // namespace

void FocusKeeper::install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->property("hvnSectionKeeper").toBool()) return;
    app->setProperty("hvnSectionKeeper", true);
    app->installEventFilter(new SectionKeeper(app));
}

QWidget *FocusKeeper::nextInSection(QWidget *from) {
    QWidget *window = from->window();
    return window->isVisible() ? successor(window, from, sectionsOf(from)) : nullptr;
}

QList<QWidget *> FocusKeeper::stops(QWidget *row) {
    QList<QWidget *> out;
    for (QWidget *w : row->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(row)) out.append(w);
    return out;
}

FocusKeeper::FocusKeeper(const Rows &rows, const std::function<bool(QWidget *row)> &stays) {
    for (const auto &[row, key] : rows)
        m_keys.append(key);
    if (rows.isEmpty()) return;
    QWidget *window = rows.first().first->window();
    QWidget *focus = window->focusWidget();
    if (!focus) return;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QWidget *row = rows[i].first;
        if (!row->isAncestorOf(focus)) continue;
        m_window = window;
        m_focus = focus;
        m_index = i;
        m_stop = std::max<qsizetype>(0, stops(row).indexOf(focus));
        if (!stays || !stays(row)) focus->clearFocus();
        return;
    }
}

void FocusKeeper::restore(const Rows &rows, QWidget *list) {
    if (m_index < 0 || !m_window) return;
    // Still on the control it was on: the row stayed.
    if (m_focus && m_window->focusWidget() == m_focus && shows(m_focus)) return;

    auto rowOf = [&](const QVariant &key) -> QWidget * {
        for (const auto &[row, k] : rows)
            if (k == key && shows(row) && !stops(row).isEmpty()) return row;
        return nullptr;
    };
    QWidget *target = nullptr;
    // The same item where it was (a list rebuilt around it).
    const QVariant &key = m_keys[m_index];
    if (m_index < rows.size() && rows[m_index].second == key) target = rowOf(key);
    for (qsizetype i = m_index + 1; !target && i < m_keys.size(); ++i)
        target = rowOf(m_keys[i]);
    for (qsizetype i = m_index - 1; !target && i >= 0; --i)
        target = rowOf(m_keys[i]);

    if (target) {
        const QList<QWidget *> in = stops(target);
        in[std::min(m_stop, in.size() - 1)]->setFocus(Qt::OtherFocusReason);
    } else if (list && shows(list)) {
        list->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace ThemeKit
