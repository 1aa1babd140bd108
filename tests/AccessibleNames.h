#pragma once
// What a screen reader reads for the controls of a view: the name Qt's accessibility reports for each
// visible button, text field, picker, toggle, tab and anything else the Tab key stops at, and the
// faults a listener would meet: a control with no name, a picker read as its choice, two controls
// of one kind read alike (links to one address may), an "&" of a title lost as a mnemonic, a
// control Tab never reaches, a stop of Tab that reads as a plain filler (a scroll area with no
// name), a combo box that doesn't give its choice, tabs that don't say which is selected, a
// fold-out that doesn't say whether it is open.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include "ThemeKit/FooterLink.h"

namespace AccessibleNames {

// The name a screen reader reads for the widget: the name Qt reports (AT-SPI's name; a reader
// looks at a label beside the control only when that is empty).
inline QString nameOf(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

inline QAccessible::State stateOf(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->state() : QAccessible::State();
}

// Whether the Tab key stops at the widget.
inline bool takesTab(const QWidget *w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Whether the Tab key reaches the widget: it stops there, or at a like control beside it, from
// which the arrow keys go on (one stop for a row of page tabs or a grid of days, as Qt does for
// an exclusive group).
inline bool inTabsReach(const QWidget *w) {
    if (takesTab(w)) return true;
    const QWidget *parent = w->parentWidget();
    if (!parent) return false;
    for (const QObject *o : parent->children())
        if (o != w && o->isWidgetType() && o->metaObject() == w->metaObject() &&
            takesTab(static_cast<const QWidget *>(o)))
            return true;
    return false;
}

// What a control does, where two may do the same: a link opens its address.
inline QString deedOf(QWidget *w) {
    if (auto *link = qobject_cast<ThemeKit::FooterLink *>(w)) return link->url();
    return QString::number(quintptr(w));
}

// Whether the user works the widget: a button, an editable text field, a picker, a toggle, or
// anything else the Tab key stops at (but a scroll area or a tab bar, whose content is walked) or
// that shows a pointing hand as a click target.
inline bool isControl(QWidget *w) {
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
        qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w))
        return true;
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->isReadOnly() && !qobject_cast<QComboBox *>(w->parent());
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) return !edit->isReadOnly();
    if (auto *edit = qobject_cast<QTextEdit *>(w)) return !edit->isReadOnly();
    if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QTabBar *>(w) || qobject_cast<QTabWidget *>(w))
        return false;
    if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor) return true;
    return takesTab(w) && w->isEnabled();
}

// The visible controls under root, in the order of the widget tree. A spin box's own line edit and
// a scroll bar belong to their owner and are left out.
inline QList<QWidget *> controls(QWidget *root) {
    QList<QWidget *> out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || !isControl(w)) continue;
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget())) continue;
        if (w->objectName() == QLatin1String("qt_scrollarea_hcontainer") ||
            w->objectName() == QLatin1String("qt_scrollarea_vcontainer"))
            continue;
        if (qobject_cast<QAbstractSlider *>(w) && w->parentWidget() &&
            w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
            continue;
        out << w;
    }
    return out;
}

// Tabs read as tabs: each has a name, and exactly one of its row is selected.
inline QStringList tabFaults(const QString &row, const QList<QAccessibleInterface *> &tabs) {
    QStringList out, names;
    int selected = 0;
    for (QAccessibleInterface *tab : tabs) {
        const QString name = tab->text(QAccessible::Name).trimmed();
        if (name.isEmpty()) out << QStringLiteral("tab with no name in ") + row;
        if (names.contains(name))
            out << QStringLiteral("tabs read alike: \"") + name + QStringLiteral("\" in ") + row;
        names << name;
        if (tab->state().selected) ++selected;
    }
    if (selected != 1)
        out << QStringLiteral("%1 of the tabs selected: ").arg(selected) + names.join(QStringLiteral(", ")) +
                   QStringLiteral(" in ") + row;
    return out;
}

// The accessible tabs of a tab bar.
inline QList<QAccessibleInterface *> tabsOf(QTabBar *bar) {
    QList<QAccessibleInterface *> tabs;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i); child && child->role() == QAccessible::PageTab)
            tabs << child;
    return tabs;
}

// The names of the tabs under root that a screen reader hears as selected, sorted.
inline QStringList selectedTabs(QWidget *root) {
    QStringList out;
    for (QWidget *w : controls(root))
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            iface->role() == QAccessible::PageTab && iface->state().selected)
            out << iface->text(QAccessible::Name);
    for (QTabBar *bar : root->findChildren<QTabBar *>())
        if (bar->isVisibleTo(root))
            for (QAccessibleInterface *tab : tabsOf(bar))
                if (tab->state().selected) out << tab->text(QAccessible::Name);
    out.sort();
    return out;
}

// One line per fault; empty when a screen reader can tell every control apart.
inline QStringList faults(QWidget *root) {
    QStringList out;
    QMap<QPair<int, QString>, QStringList> seen;            // (role, name) → the controls read so
    QMap<QPair<int, QString>, QSet<QString>> deeds;         // (role, name) → what they do
    QMap<QWidget *, QList<QAccessibleInterface *>> tabRows; // parent → its tabs
    for (QWidget *w : controls(root)) {
        const QString what =
            QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        const QString name = nameOf(w).trimmed();
        if (name.isEmpty()) {
            out << QStringLiteral("no name: ") + what + QStringLiteral(" (tooltip \"") + w->toolTip() +
                       QStringLiteral("\")");
            continue;
        }
        const QString called = QStringLiteral(" \"") + name + QStringLiteral("\" ") + what;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QString text = b->text();
            // A single "&" in a title drawn as written is a mnemonic to Qt: the name loses it.
            if (text.contains(QLatin1Char('&')) && !name.contains(QLatin1Char('&')))
                out << QStringLiteral("lost \"&\": \"") + text + QStringLiteral("\" reads \"") + name +
                           QLatin1Char('"');
        }
        // Qt's own reading of a combo box on Linux: its choice ("Pick…") stands for its name.
        if (qobject_cast<QComboBox *>(w) && name == iface->text(QAccessible::Value).trimmed())
            out << QStringLiteral("read as its choice:") + called;
        // ... and offered nowhere else: a reader takes a combo box's choice from its text.
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            QAccessibleTextInterface *text = iface->textInterface();
            if (!text || text->text(0, text->characterCount()) != box->currentText())
                out << QStringLiteral("its choice \"") + box->currentText() + QStringLiteral("\" not read:") +
                           called;
        }
        if (!inTabsReach(w)) out << QStringLiteral("out of Tab's reach:") + called;
        switch (iface->role()) {
        case QAccessible::Grouping:
            // A field read as parts that take the keyboard in turn (a date's month, day and year)
            // is heard at its parts.
            if (iface->childCount() > 0 && iface->child(0) && iface->child(0)->state().focusable) break;
            [[fallthrough]];
        case QAccessible::Client:
        case QAccessible::Pane:
        case QAccessible::NoRole:
            out << QStringLiteral("a stop of Tab read as a plain filler:") + called;
            break;
        case QAccessible::PageTab:
            tabRows[w->parentWidget()] << iface;
            break;
        default:
            break;
        }
        const QAccessible::State state = iface->state();
        if (state.expandable && state.expanded == state.collapsed)
            out << QStringLiteral("a fold-out neither open nor folded:") + called;
        seen[{int(iface->role()), name}] << what;
        deeds[{int(iface->role()), name}] << deedOf(w);
    }
    // A scroll area that takes the keyboard is a stop of Tab too: one with no name reads as a blank
    // filler over AT-SPI.
    QList<QScrollArea *> areas = root->findChildren<QScrollArea *>();
    if (auto *self = qobject_cast<QScrollArea *>(root)) areas << self;
    for (QScrollArea *area : areas)
        if (area->isVisibleTo(root) && takesTab(area) && nameOf(area).trimmed().isEmpty())
            out << QStringLiteral("a stop of Tab with no name: ") +
                       QString::fromLatin1(area->metaObject()->className()) + QLatin1Char(' ') +
                       area->objectName();
    for (auto it = tabRows.cbegin(); it != tabRows.cend(); ++it)
        out << tabFaults(QString::fromLatin1(it.key()->metaObject()->className()), it.value());
    // A tab bar's tabs are its accessible children.
    for (QTabBar *bar : root->findChildren<QTabBar *>())
        if (bar->isVisibleTo(root)) out << tabFaults(QStringLiteral("a tab bar"), tabsOf(bar));
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (deeds.value(it.key()).size() > 1)
            out << QStringLiteral("read alike (%1 times): \"").arg(it.value().size()) + it.key().second +
                       QStringLiteral("\" ") + it.value().join(QStringLiteral(", "));
    return out;
}

} // namespace AccessibleNames
