#include "ThemeKit/Access/OptionGroup.h"

#include "ThemeKit/Access/Accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabBar>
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

// The tabs of a bar that can be chosen, by index.
QList<int> choosableTabs(const QTabBar *bar) {
    QList<int> out;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabEnabled(i) && bar->isTabVisible(i)) out << i;
    return out;
}

// The step a tab row's key takes (1 next, -1 previous), else 0.
int rowStep(const QKeyEvent *key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_PageDown))
        return 1;
    if ((mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
         (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)) ||
        (mods == Qt::ControlModifier && key->key() == Qt::Key_PageUp))
        return -1;
    return 0;
}

// Where an arrow, Home or End goes from `at` of `count` (round the ends), else -1.
int arrowTarget(const QKeyEvent *key, int at, int count, bool rtl) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || count == 0) return -1;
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
        to = count - 1;
        break;
    default:
        return -1;
    }
    return (to + count) % count;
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
    struct Bar {
        QPointer<QTabBar> bar;
        QPointer<QWidget> scope;
        bool scoped;
    };
    QList<Bar> bars;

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
        auto *at = static_cast<QWidget *>(watched);
        if (auto *bar = qobject_cast<QTabBar *>(at); bar && bar->hasFocus() && isBar(bar)) {
            const QList<int> tabs = choosableTabs(bar);
            const int to = arrowTarget(key, int(tabs.indexOf(bar->currentIndex())), int(tabs.size()),
                                       bar->layoutDirection() == Qt::RightToLeft);
            if (to >= 0) {
                bar->setCurrentIndex(tabs.at(to));
                return true;
            }
        }
        const int step = rowStep(key);
        if (!step) return false;
        OptionGroup *best = nullptr;
        QTabBar *bestBar = nullptr;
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
        for (const Bar &b : std::as_const(bars)) {
            if (!b.bar || !b.bar->isVisible() || b.bar->window() != at->window()) continue;
            QWidget *scope = b.scoped ? b.scope.data() : b.bar->window();
            if (!scope || (scope != at && !scope->isAncestorOf(at))) continue;
            if (const int d = depth(scope); d > bestDepth) {
                best = nullptr;
                bestBar = b.bar;
                bestDepth = d;
            }
        }
        if (bestBar) {
            const QList<int> tabs = choosableTabs(bestBar);
            if (tabs.size() < 2) return true;
            const int from = int(tabs.indexOf(bestBar->currentIndex()));
            const int to = from < 0 ? 0 : int((from + step + tabs.size()) % tabs.size());
            // The keyboard stays where it is, unless it goes away with the page.
            QPointer<QWidget> before = QApplication::focusWidget();
            bestBar->setCurrentIndex(tabs.at(to));
            if (!before || !before->isVisible()) bestBar->setFocus(Qt::TabFocusReason);
            return true;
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
    bool isBar(const QTabBar *bar) const {
        for (const Bar &b : bars)
            if (b.bar == bar) return true;
        return false;
    }
};

void OptionGroup::addTabBar(QTabBar *bar, QWidget *scope) {
    TabKeys &keys = TabKeys::shared();
    keys.bars.removeIf([](const TabKeys::Bar &b) { return !b.bar; });
    keys.bars.append({bar, scope, scope != nullptr});
}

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

OptionGroup::PageTabs OptionGroup::pageTabs(QWidget *owner, int spacing) {
    auto *box = new QWidget(owner);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    auto *group = new OptionGroup(Kind::tabs, owner);
    group->setBox(box);
    box->setAccessibleName(QStringLiteral("Pages"));
    return {box, row, group};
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
        for (const QPointer<QObject> &b : std::as_const(m_buttons))
            if (b == focus) {
                button->setFocus(Qt::OtherFocusReason);
                return;
            }
    });
    // A widget tells of its end before its guards are cleared: dropped by identity, never read as a
    // button again.
    connect(button, &QObject::destroyed, this, [this](QObject *gone) {
        m_buttons.removeAll(gone);
        sync();
    });
    sync();
}

QList<QAbstractButton *> OptionGroup::buttons() const {
    QList<QAbstractButton *> out;
    for (const QPointer<QObject> &b : m_buttons)
        if (b) out.append(static_cast<QAbstractButton *>(b.data()));
    return out;
}

QAbstractButton *OptionGroup::chosen() const {
    for (QAbstractButton *b : buttons())
        if (b->isChecked()) return b;
    return nullptr;
}

QList<QAbstractButton *> OptionGroup::choosable() const {
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : buttons())
        if (b->isEnabled() && !b->isHidden()) out.append(b);
    return out;
}

QAbstractButton *OptionGroup::stop() const {
    if (QAbstractButton *c = chosen()) return c;
    const QList<QAbstractButton *> all = choosable();
    return all.isEmpty() ? nullptr : all.first();
}

void OptionGroup::sync() {
    QAbstractButton *tabStop = stop();
    for (QAbstractButton *b : buttons()) {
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
    const QList<QAbstractButton *> all = choosable();
    const int to = arrowTarget(key, int(all.indexOf(button)), int(all.size()),
                               button->layoutDirection() == Qt::RightToLeft);
    if (to < 0) return false;
    choose(all.at(to), true);
    return true;
}

} // namespace ThemeKit
