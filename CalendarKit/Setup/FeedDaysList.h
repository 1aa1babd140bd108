#pragma once
// "Days from Schoology (n)": the feed's days off, early releases and delays from a week ago on,
// by day, each with a button that ignores the day (struck through) or uses it again. Ignoring
// works per day: every row of that day changes together. Shows nothing while no day is left.
#include "CalendarKit/Engine/Day.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class CalendarStore;
class Disclosure;

class FeedDaysList : public QWidget {
    Q_OBJECT
public:
    struct Item {
        Day day;
        QString text;
        bool ignored = false;
        bool operator==(const Item &) const = default;
    };

    FeedDaysList(CalendarStore &store, bool open, QWidget *parent = nullptr);

    // The rows as listed now.
    QList<Item> items() const;
    // Adds the day to the ignored days, or takes every mention of it out.
    void setIgnored(const Day &day, bool ignored);

    Disclosure *group() const { return m_group; }
    struct Row {
        Item item;
        QString dayText;
        ThemeKit::Label *text;
        QAbstractButton *button;
    };
    const QList<Row> &rows() const { return m_rows; }

    // "No school: …", "Early release: …", or the delay's name with each word capitalised.
    static QString capitalised(const QString &text);

    void refresh();

private:
    void rebuild(const QList<Item> &items);

    CalendarStore &m_store;
    Disclosure *m_group;
    QList<Row> m_rows;
    QList<Item> m_shown;
};

} // namespace CalendarKit
