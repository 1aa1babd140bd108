#include "ThemeKit/OptionGroup.h"

#include "ThemeKit/Accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QVariant>

namespace ThemeKit {

namespace {

constexpr const char *basePolicyProperty = "hvnOptionFocusPolicy";

Qt::FocusPolicy basePolicy(const QAbstractButton *b) {
    return Qt::FocusPolicy(b->property(basePolicyProperty).toInt());
}

int depth(const QWidget *w) {
    int d = 0;
    for (; w; w = w->parentWidget())
        ++d;
    return d;
}

} // namespace

// Ctrl+Tab and its kin for every tab row, seen before the focused control takes the key, as a tab
// widget's own keys are for a listener: they switch pages wherever the keyboard is.
class TabKeys : public QObject {
public:
    static TabKeys &shared() {
        if (!keys()) {
            keys() = new TabKeys(qApp);
            qApp->installEventFilter(keys());
        }
        return *keys();
    }
    // Null once the application is gone.
    static QPointer<TabKeys> &keys() {
        static QPointer<TabKeys> one;
        return one;
    }

    QList<QPointer<OptionGroup>> rows;

    // After a page switch took the keyboard's control away: the keyboard goes to the tab now
    // chosen in a row of that window which shows it (the row may be a new one of the new page).
    static void focusChosenTab(QWidget *window, const QString &name) {
        if (!window) return;
        if (!keys()) return;
        for (const QPointer<OptionGroup> &row : std::as_const(keys()->rows)) {
            if (!row) continue;
            QAbstractButton *tab = row->chosen();
            if (tab && tab->window() == window && tab->isVisible() && tab->text() == name) {
                tab->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        int step = 0;
        if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_PageDown))
            step = 1;
        else if ((mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
                  (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)) ||
                 (mods == Qt::ControlModifier && key->key() == Qt::Key_PageUp))
            step = -1;
        if (!step) return false;
        auto *at = static_cast<QWidget *>(watched);
        OptionGroup *best = nullptr;
        int bestDepth = -1;
        for (const QPointer<OptionGroup> &row : std::as_const(rows)) {
            if (!row) continue;
            QAbstractButton *stop = row->stop();
            if (!stop || !stop->isVisible() || stop->window() != at->window()) continue;
            QWidget *scope = row->scope();
            if (scope != at && !scope->isAncestorOf(at)) continue;
            if (const int d = depth(scope); d > bestDepth) {
                best = row;
                bestDepth = d;
            }
        }
        if (!best) return false;
        const QList<QAbstractButton *> tabs = best->choosable();
        if (tabs.size() < 2) return true;
        const int from = int(tabs.indexOf(best->chosen()));
        const int to = from < 0 ? 0 : int((from + step + tabs.size()) % tabs.size());
        // The keyboard stays where it is, unless it was on the row or goes away with the page.
        QWidget *before = QApplication::focusWidget();
        const bool onRow = before && best->buttons().contains(before);
        best->choose(tabs.at(to), onRow || !before);
        return true;
    }

private:
    using QObject::QObject;
};

OptionGroup::OptionGroup(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind) {
    if (kind == Kind::tabs) TabKeys::shared().rows.append(this);
}

OptionGroup::~OptionGroup() {
    if (m_kind == Kind::tabs && TabKeys::keys()) TabKeys::keys()->rows.removeAll(this);
}

void OptionGroup::setBox(QWidget *box) {
    Accessibility::setGroup(box,
                            m_kind == Kind::tabs ? Accessibility::Kind::tab : Accessibility::Kind::option);
}

void OptionGroup::setScope(QWidget *scope) {
    m_scope = scope;
}

QWidget *OptionGroup::scope() const {
    if (m_scope) return m_scope;
    QAbstractButton *first = stop();
    return first ? first->window() : nullptr;
}

void OptionGroup::add(QAbstractButton *button) {
    Qt::FocusPolicy policy = button->focusPolicy();
    if (!(policy & Qt::TabFocus)) policy = Qt::FocusPolicy(policy | Qt::TabFocus);
    button->setProperty(basePolicyProperty, int(policy));
    button->setCheckable(true);
    Accessibility::setKind(button,
                           m_kind == Kind::tabs ? Accessibility::Kind::tab : Accessibility::Kind::option);
    m_buttons.append(button);
    button->installEventFilter(this);
    connect(button, &QAbstractButton::toggled, this, &OptionGroup::sync);
    connect(button, &QAbstractButton::toggled, this, [this, button](bool on) {
        // Chosen some other way (a shortcut, the program) while the keyboard is on another button of
        // the group: the keyboard goes with the choice, as it does when the arrows choose.
        QWidget *focus = QApplication::focusWidget();
        if (!on || !focus || focus == button || !button->isVisible()) return;
        for (const QPointer<QAbstractButton> &b : std::as_const(m_buttons))
            if (b == focus) {
                button->setFocus(Qt::OtherFocusReason);
                return;
            }
    });
    connect(button, &QObject::destroyed, this, [this] {
        m_buttons.removeAll(nullptr);
        sync();
    });
    sync();
}

QList<QAbstractButton *> OptionGroup::buttons() const {
    QList<QAbstractButton *> out;
    for (const QPointer<QAbstractButton> &b : m_buttons)
        if (b) out.append(b);
    return out;
}

QAbstractButton *OptionGroup::chosen() const {
    for (const QPointer<QAbstractButton> &b : m_buttons)
        if (b && b->isChecked()) return b;
    return nullptr;
}

QList<QAbstractButton *> OptionGroup::choosable() const {
    QList<QAbstractButton *> out;
    for (const QPointer<QAbstractButton> &b : m_buttons)
        if (b && b->isEnabled() && !b->isHidden()) out.append(b);
    return out;
}

QAbstractButton *OptionGroup::stop() const {
    if (QAbstractButton *c = chosen()) return c;
    const QList<QAbstractButton *> all = choosable();
    return all.isEmpty() ? nullptr : all.first();
}

void OptionGroup::sync() {
    QAbstractButton *tabStop = stop();
    for (const QPointer<QAbstractButton> &b : std::as_const(m_buttons)) {
        if (!b) continue;
        const Qt::FocusPolicy base = basePolicy(b);
        b->setFocusPolicy(b == tabStop ? base : Qt::FocusPolicy(base & ~Qt::TabFocus));
    }
}

void OptionGroup::choose(QAbstractButton *button, bool focus) {
    QPointer<QAbstractButton> target = button;
    QPointer<QWidget> before = QApplication::focusWidget();
    QPointer<QWidget> window = button->window();
    const QString name = button->text();
    if (!button->isChecked()) button->click();
    const bool lost = !before || !before->isVisible() || (target && !target->isVisible());
    if (target && target->isVisible() && (focus || lost)) {
        target->setFocus(Qt::TabFocusReason);
    } else if (focus || lost) {
        // The row went with its page (a new one is shown once the event loop lays it out).
        QMetaObject::invokeMethod(
            window, [window, name] { TabKeys::focusChosenTab(window, name); }, Qt::QueuedConnection);
    }
}

bool OptionGroup::eventFilter(QObject *watched, QEvent *event) {
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button) return false;
    if (event->type() == QEvent::FocusOut) {
        // A click may have put the keyboard on a button it didn't choose: Tab comes back to the choice.
        sync();
        return false;
    }
    // Keys that a control inside the button (a field of an option) left are not the group's.
    if (event->type() != QEvent::KeyPress || !button->hasFocus()) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const QList<QAbstractButton *> all = choosable();
    if (all.isEmpty()) return false;
    const bool rtl = button->layoutDirection() == Qt::RightToLeft;
    const int at = int(all.indexOf(button));
    int to;
    switch (key->key()) {
    case Qt::Key_Left:
        to = at + (rtl ? 1 : -1);
        break;
    case Qt::Key_Right:
        to = at + (rtl ? -1 : 1);
        break;
    case Qt::Key_Up:
        to = at - 1;
        break;
    case Qt::Key_Down:
        to = at + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = int(all.size()) - 1;
        break;
    default:
        return false;
    }
    to = (to + int(all.size())) % int(all.size());
    choose(all.at(to), true);
    return true;
}

} // namespace ThemeKit
