#pragma once
// The study-plan card: the planner's sessions for the open homework, night by night (the first
// seven nights), each night with its total minutes and one row per session. Foldable; open when
// first shown. Shows nothing at all while the plan is empty. Reads the store, writes nothing.
#include "CalendarKit/Engine/Day.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace ThemeKit {
class Card;
}

namespace CalendarKit {

class CalendarStore;
class Disclosure;

class StudyPlanView : public QWidget {
    Q_OBJECT
public:
    // One session row as shown.
    struct Row {
        QString symbol;
        QString text; // what, a blank and the title
        QString className;
        QString minutes;
        bool operator==(const Row &) const = default;
    };
    struct Night {
        Day day;
        QString name;
        QString total;
        QList<Row> rows;
        bool operator==(const Night &) const = default;
    };

    explicit StudyPlanView(CalendarStore &store, QWidget *parent = nullptr);

    // What the card shows now; empty when it shows nothing.
    const QList<Night> &nights() const { return m_nights; }
    bool isOpen() const;
    Disclosure *disclosure() const { return m_disclosure; }

    // Reads the plan afresh (the store's changes call it).
    void refresh();

    // "Tonight", "Tomorrow night", else the weekday, month and day.
    static QString nightName(const Day &night, const Day &today);

protected:
    bool event(QEvent *event) override;

private:
    QList<Night> compute() const;
    void rebuild();
    void applyVisibility();

    CalendarStore &m_store;
    ThemeKit::Card *m_card;
    Disclosure *m_disclosure;
    QWidget *m_nightsBox;
    QList<Night> m_nights;
};

} // namespace CalendarKit
