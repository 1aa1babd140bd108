/*
 * Builds a scrolling page once and then only refills it: one box per due bucket, created up front
 * and hidden while empty, with the finished items in a folding group below. A change of the
 * store's data or of the day leads to refresh(), which sorts the homework into groups, hands them
 * to the row lists and puts the keyboard back on a sensible row. clearDone() takes the other
 * direction: it moves the keyboard out of the group first, then writes the shortened data to the
 * store.
 */
#include "CalendarKit/Screens/HomeworkScreen.h"

#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Setup/StudyPlanView.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Access/FocusKeeper.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"
#include "ThemeKit/WheelGuard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

HomeworkScreen::HomeworkScreen(CalendarStore &store, QWidget *parent)
    : QScrollArea(parent)
    , m_store(store) {
    // No Tab stop of its own (no ring to show); the controls on it are.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *page = new QWidget;
    auto *pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    // Up to 720 wide, on the leading side.
    auto *column = new QWidget(page);
    column->setMaximumWidth(720);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column takes the width first and the stretch gets only what is beyond 720: on a page
    // 1000 wide, 280 stay empty beside it.
    pageRow->addWidget(column, 1);
    pageRow->addStretch(0);

    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);

    m_quickAdd = new QuickAdd(store, column);
    m_quickAdd->setMaximumWidth(560);
    col->addWidget(m_quickAdd);
    m_plan = new StudyPlanView(store, column);
    col->addWidget(m_plan);
    m_empty = new Label(QStringLiteral("Nothing to do. Add homework above when you get some."),
                        textFont(TextStyle::body), HVN::muted(), column);
    m_empty->setWordWrap(true);
    // Where the list was: the keyboard lands here when its last row goes.
    m_empty->setFocusPolicy(Qt::TabFocus);
    m_empty->setContentsMargins(6, 6, 6, 6);
    col->addWidget(m_empty);

    // The boxes go into the layout in the order of allDueBuckets(), while later loops over
    // m_sections run in the map's key order.
    for (const DueBucket bucket : allDueBuckets()) {
        Section s;
        s.box = new QWidget(column);
        auto *box = new QVBoxLayout(s.box);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        s.title = new Label(title(bucket), textFont(TextStyle::headline),
                            bucket == DueBucket::overdue ? HVN::danger() : HVN::ink(), s.box);
        box->addWidget(s.title);
        s.list = new HomeworkLineList(store, 0, s.box);
        box->addWidget(s.list);
        col->addWidget(s.box);
        m_sections.insert(bucket, s);
    }

    m_done = new Disclosure(QString(), textFont(TextStyle::body), column);
    m_doneList = new HomeworkLineList(store, 0, m_done->bodyWidget());
    m_done->body()->addWidget(m_doneList);
    m_clear = new ActionButton(QStringLiteral("Clear done homework"), ActionButton::Kind::standard,
                               m_done->bodyWidget());
    m_done->body()->addSpacing(6);
    m_done->body()->addWidget(m_clear, 0, Qt::AlignLeft);
    connect(m_clear, &QAbstractButton::clicked, this, &HomeworkScreen::clearDone);
    col->addWidget(m_done);
    col->addStretch();

    setWidget(page);
    viewport()->setAutoFillBackground(false);

    connect(&store, &CalendarStore::dataChanged, this, &HomeworkScreen::refresh);
    // The groups are counted from today, and so are the study plan's nights.
    connect(&ClockTicks::shared(), &ClockTicks::dayChanged, this, [this] {
        refresh();
        m_plan->refresh();
    });
    refresh();
    WheelGuard::guard(this);
}

void HomeworkScreen::refresh() {
    const Day today = Day::today();
    // A bucket gets an entry here only through operator[] with an item to append. The lookups
    // below use value(), which inserts nothing, so groups.isEmpty() still means that no homework
    // is open.
    QMap<DueBucket, QList<Homework>> groups;
    for (const Homework &h : m_store.openHomework())
        groups[dueBucket(h.due, today)].append(h);
    QList<Homework> done;
    for (const Homework &h : m_store.data().homework)
        if (h.done) done.append(h);
    // Latest due date first; items due on the same day keep the order they have in the store.
    std::stable_sort(done.begin(), done.end(),
                     [](const Homework &a, const Homework &b) { return a.due > b.due; });

    // An item that leaves its list (marked done, deleted) takes its row along: the keyboard on it
    // goes to the next item.
    auto rows = [this] {
        FocusKeeper::Rows out;
        for (const Section &s : std::as_const(m_sections))
            out += s.list->keyedRows();
        return out + m_doneList->keyedRows();
    };
    // Set up before any list changes, while the old rows are still in place. The callback tells
    // which of them will survive. Each list answers only for its own rows, so a row whose item
    // moves to another bucket counts as gone, since the other list makes a new widget for it.
    FocusKeeper keep(rows(), [&](QWidget *row) {
        for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it)
            if (it->list->keeps(row, groups.value(it.key()))) return true;
        return m_doneList->keeps(row, done);
    });
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it) {
        const QList<Homework> items = groups.value(it.key());
        it->list->setItems(items);
        it->box->setVisible(!items.isEmpty());
    }
    m_empty->setVisible(groups.isEmpty());

    m_doneList->setItems(done);
    m_done->setTitle(QStringLiteral("Done (%1)").arg(done.size()));
    m_done->setVisible(!done.isEmpty());
    // The rows are collected again because setItems() may have replaced some. This comes after the
    // visibility changes, so that the empty text is already showing if the keyboard has to land on
    // it.
    keep.restore(rows(), m_empty);
}

void HomeworkScreen::clearDone() {
    // The done group goes, and the keyboard in it (on this button, or a row) would go round to the
    // page's first control and take the page up there. It stays where the student is: on the last
    // control above the group.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_done->isAncestorOf(focus))
        if (QWidget *to = stopAbove(m_done)) to->setFocus(Qt::OtherFocusReason);
    // All removals are made on a copy and stored with a single setData(), so the rest of the app
    // data goes back unchanged. The keyboard has to be moved before this, while the group's
    // widgets are still there.
    AppData copy = m_store.data();
    copy.homework.removeIf([](const Homework &h) { return h.done; });
    m_store.setData(std::move(copy));
}

// Walks Qt's focus chain backwards from the part. The chain is a ring, so the walk ends on coming
// round to the part again, and the result is null if nothing on the page qualifies.
QWidget *HomeworkScreen::stopAbove(QWidget *part) const {
    QWidget *page = widget();
    for (QWidget *w = part->previousInFocusChain(); w && w != part; w = w->previousInFocusChain()) {
        // The ring covers the whole window: controls outside the page are passed over, and so are
        // the part's own children, which are about to be hidden.
        if (!page->isAncestorOf(w) || part->isAncestorOf(w)) continue;
        // The policy is a set of bits: StrongFocus contains TabFocus and passes, ClickFocus alone
        // does not. Visibility is judged relative to the page, so controls in a hidden bucket are
        // skipped.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(page))
            return w;
    }
    return nullptr;
}

QList<DueBucket> HomeworkScreen::shownBuckets() const {
    QList<DueBucket> out;
    // isVisibleTo() asks whether the box would show if this screen did, so the answer also holds
    // while the screen itself is hidden.
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it)
        if (it->box->isVisibleTo(this)) out.append(it.key());
    return out;
}

bool HomeworkScreen::showsEmptyText() const {
    return m_empty->isVisibleTo(this);
}

} // namespace CalendarKit
