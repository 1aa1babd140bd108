#pragma once
// A column of homework rows, one per item, keyed by the item's id: rows of items that stay are
// kept (and redrawn in place), rows of items that left are dropped, new items get new rows.
#include "CalendarKit/Engine/Homework.h"
#include "ThemeKit/Access/FocusKeeper.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace CalendarKit {

class CalendarStore;
class HomeworkLine;

class HomeworkLineList : public QWidget {
    Q_OBJECT
public:
    HomeworkLineList(CalendarStore &store, int spacing, QWidget *parent = nullptr);

    void setItems(const QList<Homework> &items);
    QList<HomeworkLine *> lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The rows, each with its item's id, for keeping the keyboard on them.
    ThemeKit::FocusKeeper::Rows keyedRows() const;
    // Whether setItems(items) keeps `row`, the same widget.
    bool keeps(const QWidget *row, const QList<Homework> &items) const;

private:
    CalendarStore &m_store;
    QVBoxLayout *m_layout;
    QList<HomeworkLine *> m_lines;
};

} // namespace CalendarKit
