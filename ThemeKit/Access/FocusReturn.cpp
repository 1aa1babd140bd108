#include "ThemeKit/Access/FocusReturn.h"

#include "ThemeKit/Access/FocusKeeper.h"
#include "ThemeKit/Access/ReadingOrder.h"
#include "ThemeKit/Access/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace ThemeKit::FocusReturn {

namespace {

bool isStop(const QWidget *w, const QWidget *window) {
    return w != window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
           w->isEnabled() && w->isVisibleTo(window);
}

// The stop Qt hands the keyboard to from `from` (its next one in the window's chain).
QWidget *stopAfter(QWidget *from, bool forward = true) {
    QWidget *window = from->window();
    for (QWidget *w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain())
        if (isStop(w, window)) return w;
    return nullptr;
}

bool takesKeyboard(const QWidget *window) {
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

constexpr const char *handsOnProperty = "hvnHandsOnWhenDisabled";

template <typename T> using PerWindow = QList<std::pair<QPointer<QWidget>, T>>;

template <typename T> T *entry(PerWindow<T> &list, const QWidget *window) {
    list.removeIf([](const auto &e) { return !e.first; });
    for (auto &e : list)
        if (e.first == window) return &e.second;
    return nullptr;
}

class Keeper : public QObject {
public:
    using QObject::QObject;

    struct Held {
        QPointer<QWidget> control;
        QPointer<QWidget> field; // where typing goes meanwhile: the stop Qt's old rule gave it
    };
    PerWindow<Held> held;
    int quiet = 0; // what Qt says of the keyboard's moves is not heard while this is on

    // Only while the window itself has the keyboard: given elsewhere without a word (in a window
    // that is not active), the hold is over.
    Held *heldIn(const QWidget *window) {
        Held *h = entry(held, window);
        if (h && window->focusWidget() != window) {
            release(window);
            return nullptr;
        }
        return h;
    }

    void release(const QWidget *window) {
        held.removeIf([window](const auto &e) { return !e.first || e.first == window; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusAboutToChange:
            // Disabled with the keyboard: Qt hands it to the next stop now, and tells of the change
            // after. The control is noted, and that stop never gets to know it had the keyboard.
            if (!w->isWindow() && !w->isEnabled() && w->window()->focusWidget() == w &&
                w->window()->isVisible() && !m_handing) {
                m_handing = w;
                ++quiet;
                // Told after the move, in this turn; never left on should it not come.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_handing) {
                            m_handing = nullptr;
                            --quiet;
                        }
                    },
                    Qt::QueuedConnection);
                return false;
            }
            return m_handing && w != m_handing && !w->isWindow();
        case QEvent::FocusIn:
            if (w->isWindow()) return false;
            if (m_handing) return true;
            *lastOf(w->window()) = w;
            // Wherever it went, by the student or the program, the hold ends.
            release(w->window());
            return false;
        case QEvent::FocusOut:
            return m_handing && w != m_handing && !w->isWindow();
        case QEvent::EnabledChange:
            if (w->isEnabled())
                enabled(w);
            else
                disabled(w);
            return false;
        case QEvent::KeyPress:
            return w->isWindow() && key(w, static_cast<QKeyEvent *>(event));
        case QEvent::Hide:
            if (event->spontaneous()) return false;
            if (w->isWindow()) {
                if (!takesKeyboard(w)) return false;
                release(w);
                if (!entry(m_shownAgain, w)) m_shownAgain.append({w, true});
            } else if (Held *h = heldIn(w->window());
                       h && h->control && (h->control == w || w->isAncestorOf(h->control))) {
                handOnLater(w->window(), h->control);
            }
            return false;
        case QEvent::Show: {
            if (event->spontaneous()) return false;
            QWidget *window = w->window();
            // Shown again: the first of its widgets to show (before any of them acts on it) finds
            // the keyboard forgotten, so the window starts as it did the first time.
            if (window->isVisible() && entry(m_shownAgain, window)) {
                m_shownAgain.removeIf([window](const auto &e) { return e.first == window; });
                if (QWidget *left = window->focusWidget()) {
                    ++quiet;
                    left->clearFocus();
                    --quiet;
                }
                m_forgot = window;
            }
            // Hidden and shown in one go, it was never inactive, so Qt gives it no control as it
            // would on its activation: its first control now, as Qt's rule has it.
            if (w == window && m_forgot == window) {
                m_forgot = nullptr;
                if (window->isActiveWindow() && !window->focusWidget())
                    if (QWidget *first = stopAfter(window)) first->setFocus(Qt::ActiveWindowFocusReason);
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> *lastOf(QWidget *window) {
        if (QPointer<QWidget> *last = entry(m_last, window)) return last;
        m_last.append({window, nullptr});
        return &m_last.last().second;
    }

    void disabled(QWidget *w) {
        QWidget *window = w->window();
        QPointer<QWidget> control;
        if (m_handing) {
            if (m_handing != w && !w->isAncestorOf(m_handing)) return;
            control = std::exchange(m_handing, nullptr);
            --quiet;
        } else if (window->isVisible() && !window->isActiveWindow()) {
            // A window behind a dialog (the question of Sort & Clean): Qt moves its keyboard on
            // without a word. Its last control, if that is what was disabled and Qt moved on from it.
            QWidget *last = *lastOf(window);
            if (!last || last->isEnabled() || (last != w && !w->isAncestorOf(last))) return;
            QWidget *now = window->focusWidget();
            if (now == last || (now && now != stopAfter(last))) return;
            control = last;
        }
        if (!control || !window->isVisible() || !takesKeyboard(window)) return;
        release(window);
        QWidget *next = FocusKeeper::nextInSection(control);
        // Off every control first: no control has it meanwhile, and none is said to.
        ++quiet;
        window->setFocus(Qt::OtherFocusReason);
        --quiet;
        // Its field taken in and emptied (a quick add's Add): nothing is left to do here, the next
        // item is typed there.
        if (next && (isEmptyField(next) || control->property(handsOnProperty).toBool())) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
        held.append({window, Held{control, next}});
    }

    static bool isEmptyField(const QWidget *w) {
        if (const auto *line = qobject_cast<const QLineEdit *>(w))
            return !line->isReadOnly() && line->text().isEmpty();
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
            return !plain->isReadOnly() && plain->document()->isEmpty();
        if (const auto *rich = qobject_cast<const QTextEdit *>(w))
            return !rich->isReadOnly() && rich->document()->isEmpty();
        return false;
    }

    // A control the keyboard is held for hides: unless the window gives the keyboard somewhere of its
    // own as it goes on (the card's next mail), it goes by FocusKeeper's rule.
    void handOnLater(QWidget *window, QWidget *control) {
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWidget>(window), control = QPointer<QWidget>(control)] {
                if (!window || !control || heldFor(window) != control || window->focusWidget() != window)
                    return;
                if (control->isVisibleTo(window) && control->isEnabled()) return;
                release(window);
                if (QWidget *to = FocusKeeper::nextInSection(control)) to->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }

    void enabled(QWidget *w) {
        QWidget *window = w->window();
        Held *h = heldIn(window);
        if (!h || !h->control || (h->control != w && !w->isAncestorOf(h->control)) ||
            !h->control->isEnabled())
            return;
        QPointer<QWidget> control = h->control;
        release(window);
        if (window->focusWidget() == window && control->isVisibleTo(window))
            control->setFocus(Qt::OtherFocusReason);
    }

    // A key while the keyboard is held: what a disabled control does with it, nothing, but for Tab
    // and Shift+Tab (on from its place) and typing (into the field of its section).
    bool key(QWidget *window, QKeyEvent *key) {
        Held *h = heldIn(window);
        if (!h || window->focusWidget() != window) return false;
        if (!h->control) {
            release(window);
            return false;
        }
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (key->key() == Qt::Key_Escape || WindowKeys::isCloseKey(key)) return false;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && mods == Qt::NoModifier) {
            ReadingOrder::apply(window);
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            QWidget *to = stopAfter(h->control, forward);
            release(window);
            if (to) to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        const QString text = key->text();
        QWidget *field = h->field;
        if (mods == Qt::NoModifier && key->key() != Qt::Key_Space && !text.isEmpty() &&
            text.at(0).isPrint() && field && isStop(field, window) &&
            field->testAttribute(Qt::WA_InputMethodEnabled)) {
            release(window);
            field->setFocus(Qt::OtherFocusReason);
            QKeyEvent again(key->type(), key->key(), key->modifiers(), text, key->isAutoRepeat(),
                            key->count());
            QCoreApplication::sendEvent(field, &again);
            return true;
        }
        return true;
    }

    QPointer<QWidget> m_handing;
    PerWindow<QPointer<QWidget>> m_last;
    PerWindow<bool> m_shownAgain;
    QPointer<QWidget> m_forgot; // the window being shown again, once its keyboard was forgotten
};

Keeper *g_keeper = nullptr;

} // namespace

void install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_keeper) return;
    g_keeper = new Keeper(app);
    app->installEventFilter(g_keeper);
}

QWidget *heldFor(const QWidget *window) {
    if (!g_keeper || !window) return nullptr;
    Keeper::Held *h = g_keeper->heldIn(window);
    return h ? h->control.data() : nullptr;
}

QWidget *keyboardOf(const QWidget *window) {
    if (QWidget *control = heldFor(window)) return control;
    return window ? window->focusWidget() : nullptr;
}

bool handingOn() {
    return g_keeper && g_keeper->quiet > 0;
}

void handsOnWhenDisabled(QWidget *control) {
    control->setProperty(handsOnProperty, true);
}

} // namespace ThemeKit::FocusReturn
