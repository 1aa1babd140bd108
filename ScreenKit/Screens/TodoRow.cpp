/*
 * Builds one entry of the to-do list from its own copy of a to-do and passes the user's actions to
 * the Assistant by id. The constructor lays out the buttons and texts and reads details() once;
 * remindOptions() is asked again at each opening of the menu, through fillMenu(). Both work only
 * from the to-do and the time they are given. Pointer events go through setHover() to
 * applyHover(), which recolours what is already there. The copy is not changed after construction,
 * so a changed to-do needs a new row.
 */
#include "ScreenKit/Screens/TodoRow.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/WallClock.h"
#include "ScreenKit/Screens/Brand.h"
#include "ScreenKit/Screens/Fmt.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace ScreenKit {

TodoRow::TodoRow(Assistant *a, const Todo &t, QWidget *parent)
    : FilledBox(9, ThemeKit::HVN::ink().opacity(0), parent)
    , m_a(a)
    , m_t(t) {
    // The click handlers capture this id by value: t is a reference that may no longer exist when
    // a button is clicked.
    const QUuid id = t.id;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 7, 8, 7);
    row->setSpacing(10);

    m_check = new ThemeKit::SymbolButton(t.done ? QStringLiteral("checkmark.circle.fill")
                                                : QStringLiteral("circle"),
                                         17, t.done ? Brand::gradient() : ThemeKit::HVN::muted(), this);
    m_check->setToolTip(t.done ? QStringLiteral("Mark not done") : QStringLiteral("Mark done"));
    // Every row has these buttons: a screen reader hears which to-do each one is for.
    const QString quoted = QStringLiteral("“") + t.title + QStringLiteral("”");
    m_check->setAccessibleName(QStringLiteral("Mark ") + quoted +
                               (t.done ? QStringLiteral(" not done") : QStringLiteral(" done")));
    connect(m_check, &QAbstractButton::clicked, a, [a, id] { a->toggle(id); });
    row->addWidget(m_check, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_title = new TextLine(t.title, 13.5, QFont::Normal,
                           t.done ? ThemeKit::HVN::muted() : ThemeKit::HVN::ink(), this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setWrapping();
    // A widget's font can't be edited in place, so a copy is struck out and set again.
    if (t.done) {
        QFont struck = m_title->font();
        struck.setStrikeOut(true);
        m_title->setFont(struck);
    }
    column->addWidget(m_title);
    const QList<Detail> shown = details(t, a->now());
    // Without details no line is added, so the title isn't followed by an empty layout and its
    // spacing.
    if (!shown.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        for (const Detail &d : shown) {
            auto *label = new QHBoxLayout;
            label->setSpacing(4);
            label->addWidget(new ThemeKit::SymbolView(d.symbol, 11, ThemeKit::HVN::muted(), this));
            auto *text = new TextLine(d.text, 11, QFont::Normal, ThemeKit::HVN::muted(), this);
            text->setObjectName(QStringLiteral("detail"));
            label->addWidget(text);
            line->addLayout(label);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    row->addSpacing(4);

    // A done to-do gets neither bell nor menu: both pointers stay null, and code that uses them
    // has to allow for that.
    if (!t.done) {
        m_bell = new ThemeKit::SymbolButton(t.remindAt ? QStringLiteral("bell.fill") : QStringLiteral("bell"),
                                            13, ThemeKit::HVN::ink(), this);
        m_bell->setToolTip(QStringLiteral("Remind me"));
        m_bell->setAccessibleName(QStringLiteral("Remind me about ") + quoted);
        m_menu = new QMenu(this);
        // aboutToShow comes before the menu is displayed, so the choices are counted from the
        // moment of opening, not from when the row was built.
        connect(m_menu, &QMenu::aboutToShow, this, &TodoRow::fillMenu);
        connect(m_bell, &QAbstractButton::clicked, this,
                [this] { m_menu->popup(m_bell->mapToGlobal(QPoint(0, m_bell->height()))); });
        row->addWidget(m_bell, 0, Qt::AlignTop);
    }
    m_delete = new ThemeKit::SymbolButton(QStringLiteral("trash"), 12, ThemeKit::HVN::muted(), this);
    m_delete->setToolTip(QStringLiteral("Delete"));
    m_delete->setAccessibleName(QStringLiteral("Delete ") + quoted);
    connect(m_delete, &QAbstractButton::clicked, a, [a, id] { a->deleteTodo(id); });
    row->addWidget(m_delete, 0, Qt::AlignTop);
    // Has to come last, because applyHover() uses m_delete without a null check. It sets the look
    // at rest: clear fill, unseen delete button, bell at 0.3 or 1.
    applyHover();
}

// Gives the details in the order they are drawn: due day, reminder, source. A reminder counts only
// while it lies strictly ahead and the to-do is open, so one set for exactly now is left out; the
// due day is shown for done to-dos too.
QList<TodoRow::Detail> TodoRow::details(const Todo &t, const QDateTime &now) {
    QList<Detail> out;
    if (t.due) out.append({QStringLiteral("calendar"), QStringLiteral("Due ") + Fmt::day(*t.due, now)});
    if (t.remindAt && *t.remindAt > now && !t.done)
        out.append({QStringLiteral("bell"), Fmt::when(*t.remindAt, now)});
    // A look at a window without a name stores an empty source: no bare "From".
    if (t.from && !t.from->trimmed().isEmpty())
        out.append({QStringLiteral("macwindow"), QStringLiteral("From ") + t.from->trimmed()});
    return out;
}

// Lists the choices with their times worked out from now. At 18:45 they start with 19:15, 19:45
// and this evening's 19:00; from 19:00 on, the evening choice is gone. A time for which
// WallClock::at gives no value is left out.
QList<TodoRow::Option> TodoRow::remindOptions(const Todo &t, const QDateTime &now) {
    QList<Option> out;
    out.append({QStringLiteral("In 30 minutes"), now.addSecs(1800)});
    out.append({QStringLiteral("In 1 hour"), now.addSecs(3600)});
    // The evening and morning times belong to the user's own day, so the date is taken in local
    // time; a UTC date could be a day off.
    const QDate today = now.toLocalTime().date();
    if (const auto evening = WallClock::at(today, QTime(19, 0)); evening && *evening > now)
        out.append({QStringLiteral("This evening (7 PM)"), *evening});
    // Needs no check against now, since it falls on the next local date.
    if (const auto morning = WallClock::at(today.addDays(1), QTime(8, 0)))
        out.append({QStringLiteral("Tomorrow morning (8 AM)"), *morning});
    // For a to-do due today, this choice is there only before 8:00. For one due tomorrow it is the
    // same moment as "Tomorrow morning", and both are listed.
    if (t.due)
        if (const auto dueMorning = WallClock::at(t.due->toLocalTime().date(), QTime(8, 0));
            dueMorning && *dueMorning > now)
            out.append({QStringLiteral("The morning it\u2019s due (8 AM)"), *dueMorning});
    // Carries no time: the empty optional reaches remind() as it is and stands for taking the
    // reminder away.
    if (t.remindAt) out.append({QStringLiteral("No reminder"), std::nullopt, true});
    return out;
}

void TodoRow::fillMenu() {
    // Clearing also deletes the actions the menu owns, and their connections with them, so choices
    // don't pile up from one opening to the next.
    m_menu->clear();
    const QUuid id = m_t.id;
    Assistant *a = m_a;
    for (const Option &o : remindOptions(m_t, m_a->now())) {
        if (o.divider) m_menu->addSeparator();
        // Copied for the handler, because the list that o refers to is gone once the loop ends.
        const std::optional<QDateTime> at = o.at;
        connect(m_menu->addAction(o.label), &QAction::triggered, a, [a, id, at] { a->remind(id, at); });
    }
}

qreal TodoRow::bellOpacity() const {
    if (m_hover) return 1;
    return m_t.remindAt ? 1 : 0.3;
}

void TodoRow::setHover(bool hover) {
    if (hover == m_hover) return;
    m_hover = hover;
    applyHover();
}

void TodoRow::applyHover() {
    setFill(ThemeKit::HVN::ink().opacity(m_hover ? 0.05 : 0));
    if (m_bell) m_bell->setColor(ThemeKit::HVN::ink().opacity(bellOpacity()));
    // Invisible, the delete button keeps its place so the row doesn't shift under the pointer.
    m_delete->setColor(ThemeKit::HVN::muted().opacity(deleteOpacity()));
}

void TodoRow::enterEvent(QEnterEvent *event) {
    FilledBox::enterEvent(event);
    setHover(true);
}

void TodoRow::leaveEvent(QEvent *event) {
    FilledBox::leaveEvent(event);
    setHover(false);
}

} // namespace ScreenKit
