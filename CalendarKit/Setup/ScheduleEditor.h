#pragma once
// One set of bell times: its name, the days it serves (regular days, short days, single
// weekdays), its blocks with name, times, class flag and lunch waves, and the actions that add,
// sort and remove blocks or delete the set. Every write addresses the set and its blocks by id.
// Block rows are kept per block id: they are made or dropped only when blocks come or go, and
// reordered in place after a sort. Shows nothing once the set is gone.
#include "CalendarKit/Engine/BellSchedule.h"
#include "CalendarKit/Setup/Binding.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTimeEdit;
class QPushButton;
class QVBoxLayout;

namespace ThemeKit {
class ActionButton;
class Label;
class SymbolButton;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class DestructiveButton;
class LunchWaveEditor;
class SetupBinder;

class ScheduleEditor : public QWidget {
    Q_OBJECT
public:
    ScheduleEditor(CalendarStore &store, const QUuid &id, QWidget *parent = nullptr);

    QUuid id() const { return m_id; }

    // The block proposed after the given ones: the last class period's length (45 without one)
    // after the gap before the last block (5 with fewer than two), named after the class count.
    // It stays inside the day, after the last block: where the gap leaves no room it starts at the
    // last block's end, and it ends by 11:59 PM. None once the last block reaches 11:59 PM.
    static std::optional<Period> nextBlock(const QList<Period> &periods);

    // One field of a block of a set, read afresh; writes are dropped once the set or the block is
    // gone.
    template <class T> Binding<T> periodBinding(const QUuid &periodID, T Period::*field, T fallback) const;

    void addBlock();
    void sortByTime();
    void removeBlock(const QUuid &periodID);
    void deleteSchedule();
    // Maps the weekday (1 = Sunday … 7 = Saturday) to this set, or removes it when already so.
    void toggleWeekday(int weekday);

    struct Row {
        QWidget *widget;
        QLineEdit *name;
        QTimeEdit *start;
        QTimeEdit *end;
        QCheckBox *isClass;
        ThemeKit::SymbolButton *remove;
        LunchWaveEditor *lunches;
    };
    // Rows in the order shown.
    QList<Row> rows() const;
    QLineEdit *nameField() const { return m_name; }
    QCheckBox *regularBox() const { return m_regular; }
    QCheckBox *shortBox() const { return m_short; }
    QPushButton *everyButton() const { return m_every; }
    // The "Every…" items, Monday to Friday.
    const QList<QAction *> &weekdayActions() const { return m_weekdayActions; }
    ThemeKit::ActionButton *addButton() const { return m_addBlock; }
    // Shown while the day has no room for another block.
    ThemeKit::Label *noRoomNote() const { return m_noRoom; }
    ThemeKit::ActionButton *sortButton() const { return m_sort; }
    DestructiveButton *deleteButton() const { return m_delete; }
    // Whether the set exists and the editor shows it.
    bool showsSchedule() const;

    void refresh();

private:
    void syncRows(const QList<Period> &periods);
    // Names each row's controls after the row for a screen reader.
    void nameRows();
    Row makeRow(const QUuid &periodID);
    void change(const std::function<void(BellSchedule &)> &edit);

    CalendarStore &m_store;
    QUuid m_id;
    SetupBinder *m_binder;
    QWidget *m_content;
    QLineEdit *m_name;
    QCheckBox *m_regular;
    QCheckBox *m_short;
    QPushButton *m_every;
    QMenu *m_everyMenu;
    QList<QAction *> m_weekdayActions;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    QHash<QUuid, Row> m_rows;
    QList<QUuid> m_order;
    ThemeKit::ActionButton *m_addBlock;
    ThemeKit::Label *m_noRoom;
    ThemeKit::ActionButton *m_sort;
    DestructiveButton *m_delete;
};

} // namespace CalendarKit
