/*
 * Edits one set of bell times held in the store, found by id on each read and write. Controls and
 * actions write through the store without touching the rows; its dataChanged signal then runs
 * refresh(), which hides everything if the set is gone, or else matches the block rows to the
 * stored blocks and updates the controls. The order inside refresh() matters: rows must exist
 * before their lunch editors, bound values and screen reader names can be brought up to date. Rows
 * are keyed by block id, so a block keeps its widgets when its position changes.
 */
#include "CalendarKit/Setup/ScheduleEditor.h"

#include "CalendarKit/Setup/DestructiveButton.h"
#include "CalendarKit/Setup/LunchWaveEditor.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/SetupBindings.h"
#include "CalendarKit/Setup/TimePicker.h"
#include "CalendarKit/Setup/Weekdays.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Access/FocusReturn.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/TextStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// Times are minutes since midnight: 480 is 8:00 AM and 1439 is 11:59 PM.
constexpr int kDefaultLength = 45, kFirstGap = 5, kDayStart = 480, kLastMinute = 1439;

// The pointer leads into the caller's setup, so it must not be used after a write to the store.
// Null covers both no setup and no set with this id.
const BellSchedule *findSchedule(const std::optional<SchoolSetup> &setup, const QUuid &id) {
    if (!setup) return nullptr;
    const auto it = std::find_if(setup->schedules.cbegin(), setup->schedules.cend(),
                                 [&](const BellSchedule &s) { return s.id == id; });
    return it == setup->schedules.cend() ? nullptr : &*it;
}

QString noRoomText() {
    return QStringLiteral("There’s no room for another block: the last one runs to the end of the day.");
}

QCheckBox *checkBox(const QString &text, QWidget *parent) {
    auto *box = new QCheckBox(text, parent);
    box->setAccessibleName(text);
    return box;
}
} // namespace

// Works on a copy sorted by start, so the stored order need not be by time. For a class at 480–530
// and a lunch at 535–565 the length is 50 (from the class), the gap 5 and the start 565 + 5 = 570,
// giving "Period 2" at 570–620.
std::optional<Period> ScheduleEditor::nextBlock(const QList<Period> &periods) {
    QList<Period> sorted = periods;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Period &a, const Period &b) { return a.start < b.start; });
    int length = kDefaultLength;
    // Walks back from the latest start, so the nearest class sets the length and a shorter lunch
    // after it doesn't.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        if (it->isClass) {
            length = it->end - it->start;
            break;
        }
    // A class that ends before it starts gives no length to copy.
    if (length <= 0) length = kDefaultLength;
    int gap = kFirstGap;
    // Overlapping blocks would give a negative gap: a last start of 570 after an end of 575 is -5,
    // taken as 0.
    if (sorted.size() >= 2) gap = std::max(0, sorted.last().start - sorted.at(sorted.size() - 2).end);
    // The later of start and end is used because a block being edited may end before it starts.
    const int after = sorted.isEmpty() ? kDayStart : std::max(sorted.last().start, sorted.last().end);
    // A block must start before 11:59 PM to end after it starts, on the same day.
    if (after >= kLastMinute) return std::nullopt;
    int start = after + gap;
    // With blocks at 1330–1380 and 1390–1435 the gap is 10 and 1445 falls past the day, so the new
    // block starts at 1435 and its 45 minutes are cut to end at 1439.
    if (start >= kLastMinute) start = after;
    const auto classes =
        std::count_if(periods.cbegin(), periods.cend(), [](const Period &p) { return p.isClass; });
    return Period{.id = QUuid::createUuid(),
                  .name = QStringLiteral("Period ") + QString::number(classes + 1),
                  .start = start,
                  .end = std::min(start + length, kLastMinute),
                  .isClass = true,
                  .lunches = std::nullopt};
}

// The closures hold the store's address and copies of both ids, not a pointer to a block or to
// this editor. A block can therefore move in its list, or go, without leaving the binding
// dangling; the store must outlive the binding.
template <class T>
Binding<T> ScheduleEditor::periodBinding(const QUuid &periodID, T Period::*field, T fallback) const {
    CalendarStore *store = &m_store;
    const QUuid id = m_id;
    return {[store, id, periodID, field, fallback]() -> T {
                if (const BellSchedule *s = findSchedule(store->data().setup, id))
                    for (const Period &p : s->periods)
                        if (p.id == periodID) return p.*field;
                // Reached when the setup, the set or the block is gone, so a control that is still
                // bound has something to show.
                return fallback;
            },
            [store, id, periodID, field](const T &value) {
                store->update([&](SchoolSetup &setup) {
                    for (BellSchedule &s : setup.schedules) {
                        if (s.id != id) continue;
                        for (Period &p : s.periods)
                            if (p.id == periodID) {
                                p.*field = value;
                                return;
                            }
                        return;
                    }
                });
            }};
}

// The template's body is in this source file, so each field type used from elsewhere needs its
// instantiation here or linking fails.
template Binding<QString> ScheduleEditor::periodBinding(const QUuid &, QString Period::*, QString) const;
template Binding<int> ScheduleEditor::periodBinding(const QUuid &, int Period::*, int) const;
template Binding<bool> ScheduleEditor::periodBinding(const QUuid &, bool Period::*, bool) const;

ScheduleEditor::ScheduleEditor(CalendarStore &store, const QUuid &id, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_id(id)
    , m_binder(new SetupBinder(this)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(8);

    // Name
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new Label(QStringLiteral("Name"), textFont(TextStyle::body), HVN::ink(), m_content));
    m_name = new QLineEdit(m_content);
    m_name->setAccessibleName(QStringLiteral("Name"));
    nameRow->addWidget(m_name, 1);
    col->addLayout(nameRow);
    CalendarStore *st = &store;
    // The getter goes through the store and the id, while the setter goes through change(), so
    // text typed after the set is gone has no set to land in.
    m_binder->field(m_name, Binding<QString>{[st, id] {
                                                 const BellSchedule *s = findSchedule(st->data().setup, id);
                                                 return s ? s->name : QString();
                                             },
                                             [this](const QString &text) {
                                                 change([&](BellSchedule &s) { s.name = text; });
                                             }});

    // Use for
    auto *useRow = new QHBoxLayout;
    useRow->addWidget(
        new Label(QStringLiteral("Use for"), textFont(TextStyle::body), HVN::muted(), m_content));
    m_regular = checkBox(QStringLiteral("Regular days"), m_content);
    m_short = checkBox(QStringLiteral("Short days"), m_content);
    ThemeKit::FocusReturn::handsOnWhenDisabled(m_regular);
    ThemeKit::FocusReturn::handsOnWhenDisabled(m_short);
    useRow->addWidget(m_regular);
    useRow->addWidget(m_short);
    // A role moves here when switched on; it cannot be switched off (the box is disabled while on).
    auto role = [st, id](QUuid SchoolSetup::*field) {
        // Each role is a single id in the setup, and the box is on when that id is this set's.
        // Writing the id here takes the role from whichever set had it, and that set's box then
        // reads as off.
        return Binding<bool>{[st, id, field] {
                                 const auto &setup = st->data().setup;
                                 return setup && (*setup).*field == id;
                             },
                             [st, id, field](bool on) {
                                 if (on) st->update([&](SchoolSetup &s) { s.*field = id; });
                             }};
    };
    m_binder->check(m_regular, role(&SchoolSetup::regularID));
    m_binder->check(m_short, role(&SchoolSetup::shortID));
    m_every = new QPushButton(m_content);
    m_every->setText(QStringLiteral("Every…"));
    m_every->setAccessibleName(QStringLiteral("Every…"));
    m_every->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_everyMenu = new QMenu(m_every);
    // Monday to Friday in order, so the action at index i stands for weekday i + 2; refresh()
    // relies on this to fill in the texts, which start out empty.
    for (int weekday = 2; weekday <= 6; ++weekday) {
        QAction *action = m_everyMenu->addAction(QString());
        connect(action, &QAction::triggered, this, [this, weekday] { toggleWeekday(weekday); });
        m_weekdayActions.append(action);
    }
    m_every->setMenu(m_everyMenu);
    useRow->addWidget(m_every);
    useRow->addStretch(1);
    col->addLayout(useRow);

    // Blocks
    m_rowsBox = new QWidget(m_content);
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    col->addWidget(m_rowsBox);

    // Actions
    auto *actions = new QHBoxLayout;
    m_addBlock = new ActionButton(QStringLiteral("Add a block"), ActionButton::Kind::standard, m_content);
    m_sort = new ActionButton(QStringLiteral("Sort by time"), ActionButton::Kind::standard, m_content);
    m_delete = new DestructiveButton(QStringLiteral("Delete these bell times"), m_content);
    actions->addWidget(m_addBlock);
    actions->addWidget(m_sort);
    actions->addStretch(1);
    actions->addWidget(m_delete);
    col->addLayout(actions);
    m_noRoom = new Label(noRoomText(), textFont(TextStyle::caption), HVN::muted(), m_content);
    m_noRoom->setWordWrap(true);
    m_noRoom->hide();
    col->addWidget(m_noRoom);
    connect(m_addBlock, &QAbstractButton::clicked, this, &ScheduleEditor::addBlock);
    connect(m_sort, &QAbstractButton::clicked, this, &ScheduleEditor::sortByTime);
    connect(m_delete, &QAbstractButton::clicked, this, &ScheduleEditor::deleteSchedule);

    connect(&store, &CalendarStore::dataChanged, this, &ScheduleEditor::refresh);
    // Comes last because refresh() touches nearly every control made above.
    refresh();
}

bool ScheduleEditor::showsSchedule() const {
    // isHidden() reads the flag that refresh() sets on the content itself. isVisible() would also
    // be false while the window around the editor isn't shown.
    return !m_content->isHidden();
}

// Finds the set again inside the update, so the edit works on the setup being changed and not on
// an earlier lookup. The reference is good only during the call, and the edit doesn't run if the
// id no longer matches.
void ScheduleEditor::change(const std::function<void(BellSchedule &)> &edit) {
    const QUuid id = m_id;
    m_store.update([&](SchoolSetup &s) {
        for (BellSchedule &schedule : s.schedules)
            if (schedule.id == id) {
                edit(schedule);
                return;
            }
    });
}

void ScheduleEditor::addBlock() {
    const BellSchedule *s = findSchedule(m_store.data().setup, m_id);
    if (!s) return;
    const std::optional<Period> next = nextBlock(s->periods);
    // The note beside the button says why nothing comes.
    if (!next) return;
    // The block was worked out before the write, and its fresh id makes syncRows() build a new row
    // for it.
    change([&](BellSchedule &schedule) { schedule.periods.append(*next); });
}

void ScheduleEditor::sortByTime() {
    change([](BellSchedule &schedule) { schedule.sort(); });
}

// Takes the block out of the data only; its row goes when the following refresh() finds the id
// missing.
void ScheduleEditor::removeBlock(const QUuid &periodID) {
    change([&](BellSchedule &schedule) {
        schedule.periods.removeIf([&](const Period &p) { return p.id == periodID; });
    });
}

// Clears the weekday and override entries that point at the set in the same update, so no reader
// sees them naming a set that is gone. regularID and shortID are left alone, which is why
// refresh() shows the button only for a set that holds neither role.
void ScheduleEditor::deleteSchedule() {
    const QUuid id = m_id;
    m_store.update([&](SchoolSetup &s) {
        s.schedules.removeIf([&](const BellSchedule &b) { return b.id == id; });
        s.weekdaySchedule.removeIf([&](const auto &entry) { return entry.value() == id; });
        s.scheduleOverride.removeIf([&](const auto &entry) { return entry.value() == id; });
    });
}

void ScheduleEditor::toggleWeekday(int weekday) {
    const QUuid id = m_id;
    m_store.update([&](SchoolSetup &s) {
        const auto it = s.weekdaySchedule.constFind(weekday);
        // A weekday maps to one set at most. Choosing Tuesday (3) while another set has it
        // replaces that entry; choosing it again here removes it.
        if (it != s.weekdaySchedule.cend() && *it == id)
            s.weekdaySchedule.remove(weekday);
        else
            s.weekdaySchedule.insert(weekday, id);
    });
}

QList<ScheduleEditor::Row> ScheduleEditor::rows() const {
    QList<Row> shown;
    // The hash has no order of its own, so m_order supplies the one on screen.
    for (const QUuid &id : m_order)
        shown.append(m_rows.value(id));
    return shown;
}

// Builds and binds the controls but leaves it to syncRows() to store the row and place it in the
// layout. The bindings use the block's id, not its position, so they still hold after a sort.
ScheduleEditor::Row ScheduleEditor::makeRow(const QUuid &periodID) {
    auto *w = new QWidget(m_rowsBox);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *line = new QHBoxLayout;
    Row row{.widget = w,
            .name = new QLineEdit(w),
            .start = TimePicker::make(w),
            .end = TimePicker::make(w),
            .isClass = checkBox(QStringLiteral("Class"), w),
            .remove = new SymbolButton(QStringLiteral("minus.circle"), 13, HVN::muted(), w),
            .lunches = nullptr};
    row.name->setPlaceholderText(QStringLiteral("Name"));
    row.name->setMinimumWidth(110);
    row.isClass->setToolTip(QStringLiteral("Turn off for things like Lunch that aren’t a class"));
    row.remove->setToolTip(QStringLiteral("Remove"));
    line->addWidget(row.name, 1);
    line->addWidget(row.start);
    line->addWidget(new Label(QStringLiteral("to"), textFont(TextStyle::body), HVN::ink(), w));
    line->addWidget(row.end);
    line->addWidget(row.isClass);
    line->addWidget(row.remove);
    col->addLayout(line);
    // Made after the first line is laid out so that it sits beneath it; until here the row's
    // lunches pointer is null.
    row.lunches = new LunchWaveEditor(m_store, m_id, periodID, w);
    col->addWidget(row.lunches);

    connect(row.remove, &QAbstractButton::clicked, this, [this, periodID] { removeBlock(periodID); });
    m_binder->field(row.name, periodBinding(periodID, &Period::name, QString()));
    m_binder->time(row.start, timeBinding(periodBinding(periodID, &Period::start, 0)));
    m_binder->time(row.end, timeBinding(periodBinding(periodID, &Period::end, 0)));
    m_binder->check(row.isClass, periodBinding(periodID, &Period::isClass, true));
    // textEdited fires for the user's typing but not for setText(), so the names follow each
    // keystroke here, and refresh() covers changes made by code.
    connect(row.name, &QLineEdit::textEdited, this, &ScheduleEditor::nameRows);
    return row;
}

// Brings the rows in line with the blocks while keeping the widgets of blocks that stay, so focus
// and cursor survive. A repeated id gets one row, at its first place.
void ScheduleEditor::syncRows(const QList<Period> &periods) {
    QList<QUuid> order;
    for (const Period &p : periods)
        if (!order.contains(p.id)) order.append(p.id);
    // Edits to a name, time or class flag leave the ids as they were and stop here.
    if (order == m_order) return;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        m_rowsLayout->removeWidget(it->widget);
        it->widget->hide();
        // The removal may come from a click on this row's own button, whose signal is still being
        // handled, so deletion waits for the event loop. Hiding the row makes it vanish at once.
        it->widget->deleteLater();
        it = m_rows.erase(it);
    }
    for (int i = 0; i < order.size(); ++i) {
        if (!m_rows.contains(order.at(i))) m_rows.insert(order.at(i), makeRow(order.at(i)));
        QWidget *w = m_rows.value(order.at(i)).widget;
        // Places fill from the top, so those before i are already right. Going from A, B, C to B,
        // A, C moves B to 0, after which A and C are in place. A new row has index -1 and is
        // always inserted.
        if (m_rowsLayout->indexOf(w) != i) {
            m_rowsLayout->removeWidget(w);
            m_rowsLayout->insertWidget(i, w);
        }
    }
    m_order = order;
}

void ScheduleEditor::refresh() {
    const auto &setup = m_store.data().setup;
    const BellSchedule *schedule = findSchedule(setup, m_id);
    m_content->setVisible(schedule != nullptr);
    if (!schedule) return;

    // The holder of a role can't give it up here, so its box is locked; the role leaves when
    // another set takes it.
    m_regular->setEnabled(setup->regularID != m_id);
    m_short->setEnabled(setup->shortID != m_id);
    for (int i = 0; i < m_weekdayActions.size(); ++i) {
        const int weekday = i + 2;
        // The contains() test keeps an unmapped weekday, whose value() would be a null id, from
        // counting as a match.
        const bool mine =
            setup->weekdaySchedule.contains(weekday) && setup->weekdaySchedule.value(weekday) == m_id;
        const QString text =
            (mine ? QStringLiteral("✓ ") : QString()) + Weekdays::name(weekday).value_or(QString());
        if (m_weekdayActions.at(i)->text() != text) m_weekdayActions.at(i)->setText(text);
    }

    syncRows(schedule->periods);
    // Lunch waves apply to classes only. The row is looked up by id, since its place in the hash
    // says nothing.
    for (const Period &p : schedule->periods)
        if (const auto it = m_rows.constFind(p.id); it != m_rows.cend()) it->lunches->setVisible(p.isClass);

    // The button stays a Tab stop so the reason can be heard there.
    const bool full = !nextBlock(schedule->periods);
    m_noRoom->setVisible(full);
    m_addBlock->setAccessibleDescription(full ? noRoomText() : QString());

    // At least one set must remain, and a set serving regular or short days can't be deleted until
    // the role has moved.
    m_delete->setVisible(setup->schedules.size() >= 2 && m_id != setup->regularID && m_id != setup->shortID);
    m_binder->refresh();
    // Runs after the binder because the names are built from the text in the fields, not from the
    // store.
    nameRows();
}

void ScheduleEditor::nameRows() {
    const QList<Row> shown = rows();
    // All names are gathered before any row is named, because rowName() is given the whole list
    // along with the row's index.
    QStringList names;
    for (const Row &r : shown)
        names.append(r.name->text());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Row &r = shown.at(i);
        const QString row = TimePicker::rowName(names, i, QStringLiteral("block"));
        TimePicker::name(r.name, QStringLiteral("Name of ") + row);
        TimePicker::nameRange(r.start, r.end, row);
        TimePicker::name(r.isClass, row + QStringLiteral(" is a class"));
        TimePicker::name(r.remove, QStringLiteral("Remove ") + row);
        r.lunches->setBlockName(row);
    }
}

} // namespace CalendarKit
