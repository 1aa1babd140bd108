#pragma once
// The lunch waves of one class period of one bell schedule, in a group that starts folded: one
// row per wave (name, start, end, remove) and "Add a lunch wave". The schedule and the period are
// addressed by id, so a write after another schedule or period is gone never lands elsewhere;
// when either is gone the editor shows no waves and drops every write. An emptied list is
// stored as no list at all.
#include "CalendarKit/Engine/LunchWave.h"

#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTimeEdit;
class QVBoxLayout;

namespace ThemeKit {
class ActionButton;
class SymbolButton;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class Disclosure;
class SetupBinder;

class LunchWaveEditor : public QWidget {
    Q_OBJECT
public:
    LunchWaveEditor(CalendarStore &store, const QUuid &scheduleID, const QUuid &periodID,
                    QWidget *parent = nullptr);

    // The waves as the store holds them now; empty when anything is missing.
    QList<LunchWave> waves() const;

    // Appends "Lunch n" (n = waves + 1) starting where the last wave ends, else at 11:00, for 30
    // minutes.
    void addWave();
    // Removes the wave at a position; nothing when the position is gone.
    void removeWave(int position);

    Disclosure *group() const { return m_group; }
    QString title() const;

    struct Row {
        QWidget *widget;
        QLineEdit *name;
        QTimeEdit *start;
        QTimeEdit *end;
        ThemeKit::SymbolButton *remove;
    };
    const QList<Row> &rows() const { return m_rows; }
    ThemeKit::ActionButton *addButton() const { return m_add; }

    void refresh();
    // The block the waves belong to, as a screen reader calls it ("Period 3"): the waves' controls
    // are named after it, so those of two blocks don't read alike.
    void setBlockName(const QString &block);

private:
    void nameRows();
    void change(const std::function<void(QList<LunchWave> &)> &edit);
    void rebuildRows(const QList<QUuid> &ids);

    CalendarStore &m_store;
    QUuid m_scheduleID;
    QUuid m_periodID;
    SetupBinder *m_binder;
    Disclosure *m_group;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    QList<Row> m_rows;
    QList<QUuid> m_rowIDs;
    ThemeKit::ActionButton *m_add;
    QString m_block;
};

} // namespace CalendarKit
