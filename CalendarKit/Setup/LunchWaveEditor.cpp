/*
 * Edits the lunch waves of one period, with the store as the only holder of the values. Reads go
 * through waves() and writes through change(), and both look up the schedule and period by id each
 * time. The store's dataChanged leads to refresh(), which rebuilds the rows if the waves' ids or
 * their order changed, then refreshes the bound fields and the spoken names. Rows address their
 * wave by position, which is sound only because of that rebuild.
 */
#include "CalendarKit/Setup/LunchWaveEditor.h"

#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/SetupBindings.h"
#include "CalendarKit/Setup/TimePicker.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// Minutes since midnight: 11 * 60 is 660, or 11:00.
constexpr int kFirstStart = 11 * 60, kLength = 30;

// The pointer leads into the setup passed in, so use it before the store changes; waves() copies
// the list out at once. Once the schedule matches, a missing period ends the search, and other
// schedules are not tried.
const Period *findPeriod(const std::optional<SchoolSetup> &setup, const QUuid &scheduleID,
                         const QUuid &periodID) {
    if (!setup) return nullptr;
    for (const BellSchedule &s : setup->schedules) {
        if (s.id != scheduleID) continue;
        for (const Period &p : s.periods)
            if (p.id == periodID) return &p;
        return nullptr;
    }
    return nullptr;
}
} // namespace

LunchWaveEditor::LunchWaveEditor(CalendarStore &store, const QUuid &scheduleID, const QUuid &periodID,
                                 QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_scheduleID(scheduleID)
    , m_periodID(periodID)
    , m_binder(new SetupBinder(this)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 0, 0, 0);
    m_group = new Disclosure(QString(), textFont(TextStyle::caption), this);
    // The group makes its own header label, so the colour is set by finding that label; without
    // one, the header keeps its look.
    if (auto *label = m_group->header()->findChild<Label *>()) label->setColor(HVN::muted());
    outer->addWidget(m_group);

    m_group->body()->setSpacing(6);
    m_group->body()->setContentsMargins(m_group->body()->contentsMargins() + QMargins(0, 6, 0, 2));
    m_rowsBox = new QWidget(m_group->bodyWidget());
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    m_group->body()->addWidget(m_rowsBox);
    m_add = new ActionButton(QStringLiteral("Add a lunch wave"), ActionButton::Kind::standard,
                             m_group->bodyWidget());
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_add);
    addRow->addStretch(1);
    m_group->body()->addLayout(addRow);
    connect(m_add, &QAbstractButton::clicked, this, &LunchWaveEditor::addWave);

    connect(&store, &CalendarStore::dataChanged, this, &LunchWaveEditor::refresh);
    refresh();
}

QList<LunchWave> LunchWaveEditor::waves() const {
    const Period *p = findPeriod(m_store.data().setup, m_scheduleID, m_periodID);
    return p ? p->lunches.value_or(QList<LunchWave>()) : QList<LunchWave>();
}

QString LunchWaveEditor::title() const {
    return m_group->title();
}

// The edit works on a copy of the list, which is stored back afterwards, so it can treat a period
// without waves as an empty list. If the schedule or period is not found, the edit is not run at
// all.
void LunchWaveEditor::change(const std::function<void(QList<LunchWave> &)> &edit) {
    const QUuid scheduleID = m_scheduleID, periodID = m_periodID;
    m_store.update([&](SchoolSetup &s) {
        const auto schedule = std::find_if(s.schedules.begin(), s.schedules.end(),
                                           [&](const BellSchedule &b) { return b.id == scheduleID; });
        if (schedule == s.schedules.end()) return;
        const auto period = std::find_if(schedule->periods.begin(), schedule->periods.end(),
                                         [&](const Period &p) { return p.id == periodID; });
        if (period == schedule->periods.end()) return;
        QList<LunchWave> list = period->lunches.value_or(QList<LunchWave>());
        edit(list);
        if (list.isEmpty())
            period->lunches.reset();
        else
            period->lunches = std::move(list);
    });
}

// With one wave from 660 to 690, the new one is "Lunch 2" from 690 to 720. Its fresh id is what
// makes refresh() see a changed list and build a row for it.
void LunchWaveEditor::addWave() {
    const QList<LunchWave> shown = waves();
    const int start = shown.isEmpty() ? kFirstStart : shown.last().end;
    const LunchWave wave{.id = QUuid::createUuid(),
                         .name = QStringLiteral("Lunch ") + QString::number(shown.size() + 1),
                         .start = start,
                         .end = start + kLength};
    change([&](QList<LunchWave> &list) { list.append(wave); });
}

void LunchWaveEditor::removeWave(int position) {
    change([position](QList<LunchWave> &list) {
        // The position was fixed when the row was built, so it is checked against the list as it
        // is at the time of writing.
        if (position >= 0 && position < list.size()) list.removeAt(position);
    });
}

void LunchWaveEditor::rebuildRows(const QList<QUuid> &ids) {
    for (const Row &row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row.widget);
        // The click on a remove button can lead here while that button is still handling it, so
        // the old row is hidden now and deleted later.
        row.widget->hide();
        row.widget->deleteLater();
    }
    m_rows.clear();
    m_rowIDs = ids;
    for (int i = 0; i < ids.size(); ++i) {
        auto *w = new QWidget(m_rowsBox);
        auto *line = new QHBoxLayout(w);
        line->setContentsMargins(0, 0, 0, 0);
        Row row{.widget = w,
                .name = new QLineEdit(w),
                .start = TimePicker::make(w),
                .end = TimePicker::make(w),
                .remove = new SymbolButton(QStringLiteral("minus.circle"), 13, HVN::muted(), w)};
        row.name->setPlaceholderText(QStringLiteral("Name"));
        row.name->setMinimumWidth(90);
        row.remove->setToolTip(QStringLiteral("Remove"));
        line->addWidget(row.name, 1);
        line->addWidget(row.start);
        line->addWidget(new Label(QStringLiteral("to"), textFont(TextStyle::body), HVN::ink(), w));
        line->addWidget(row.end);
        line->addWidget(row.remove);
        m_rowsLayout->addWidget(w);
        connect(row.remove, &QAbstractButton::clicked, this, [this, i] { removeWave(i); });

        // One field of the wave at this position, read afresh from the store.
        auto field = [this, i]<class T>(T LunchWave::*member, T fallback) {
            return Binding<T>{[this, i, member, fallback] {
                                  const QList<LunchWave> list = waves();
                                  const auto wave = at(list, i);
                                  return wave ? (*wave).*member : fallback;
                              },
                              [this, i, member](const T &value) {
                                  change([&](QList<LunchWave> &list) {
                                      if (i < list.size()) list[i].*member = value;
                                  });
                              }};
        };
        m_binder->field(row.name, field(&LunchWave::name, QString()));
        m_binder->time(row.start, timeBinding(field(&LunchWave::start, 0)));
        m_binder->time(row.end, timeBinding(field(&LunchWave::end, 0)));
        // Renames the controls as the student types, because nameRows() reads the fields' text and
        // not the store. textEdited fires for typing only, not when the binder sets the text.
        connect(row.name, &QLineEdit::textEdited, this, &LunchWaveEditor::nameRows);
        m_rows.append(row);
    }
}

void LunchWaveEditor::refresh() {
    const QList<LunchWave> list = waves();
    QList<QUuid> ids;
    for (const LunchWave &w : list)
        ids.append(w.id);
    // Only ids are compared, so a changed name or time keeps its row, and with it the focus and
    // cursor of a field being edited. The names come last because they are read from the fields
    // the binder has just filled.
    if (ids != m_rowIDs) rebuildRows(ids);
    m_binder->refresh();
    nameRows();
}

void LunchWaveEditor::setBlockName(const QString &block) {
    if (block == m_block) return;
    m_block = block;
    nameRows();
}

// For two waves in "Period 3" the visible title is "Lunch waves: 2" and the spoken one "Lunch
// waves in Period 3: 2". With no block name set, the " in …" and " to …" parts drop out.
void LunchWaveEditor::nameRows() {
    const QString in = m_block.isEmpty() ? QString() : QStringLiteral(" in ") + m_block;
    // Every block has such a header: the spoken one says whose waves it folds.
    const QString count = m_rows.isEmpty() ? QStringLiteral("none") : QString::number(m_rows.size());
    m_group->setTitle(QStringLiteral("Lunch waves: ") + count,
                      QStringLiteral("Lunch waves") + in + QStringLiteral(": ") + count);
    TimePicker::name(m_add,
                     m_add->text() + (m_block.isEmpty() ? QString() : QStringLiteral(" to ") + m_block));
    // All names are gathered before the first row is named, because rowName() takes the whole list
    // along with the row's position.
    QStringList names;
    for (const Row &r : std::as_const(m_rows))
        names.append(r.name->text());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row &r = m_rows.at(i);
        const QString wave = TimePicker::rowName(names, i, QStringLiteral("wave")) + in;
        TimePicker::name(r.name, QStringLiteral("Name of ") + wave);
        TimePicker::nameRange(r.start, r.end, wave);
        TimePicker::name(r.remove, QStringLiteral("Remove ") + wave);
    }
}

} // namespace CalendarKit
