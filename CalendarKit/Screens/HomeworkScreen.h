#pragma once
// The Homework tab: the quick-add box, the study plan, the open homework grouped by how soon it
// is due, and a folded list of finished items with "Clear done homework".
#include "CalendarKit/Store/DueBucket.h"

#include <QMap>
#include <QScrollArea>

namespace ThemeKit {
class ActionButton;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class Disclosure;
class HomeworkLineList;
class QuickAdd;
class StudyPlanView;

class HomeworkScreen : public QScrollArea {
    Q_OBJECT
public:
    explicit HomeworkScreen(CalendarStore &store, QWidget *parent = nullptr);

    void refresh();
    // Removes every finished item in one change; open items stay in order.
    void clearDone();

    // The buckets shown, in order.
    QList<DueBucket> shownBuckets() const;
    ThemeKit::Label *bucketTitle(DueBucket bucket) const { return m_sections.value(bucket).title; }
    HomeworkLineList *bucketList(DueBucket bucket) const { return m_sections.value(bucket).list; }
    bool showsEmptyText() const;
    ThemeKit::Label *emptyText() const { return m_empty; }
    Disclosure *doneGroup() const { return m_done; }
    HomeworkLineList *doneList() const { return m_doneList; }
    ThemeKit::ActionButton *clearButton() const { return m_clear; }
    QuickAdd *quickAdd() const { return m_quickAdd; }
    StudyPlanView *studyPlan() const { return m_plan; }

private:
    // The last Tab stop of the page above one of its parts, in reading order.
    QWidget *stopAbove(QWidget *part) const;

    struct Section {
        QWidget *box = nullptr;
        ThemeKit::Label *title = nullptr;
        HomeworkLineList *list = nullptr;
    };

    CalendarStore &m_store;
    QuickAdd *m_quickAdd;
    StudyPlanView *m_plan;
    ThemeKit::Label *m_empty;
    QMap<DueBucket, Section> m_sections;
    Disclosure *m_done;
    HomeworkLineList *m_doneList;
    ThemeKit::ActionButton *m_clear;
};

} // namespace CalendarKit
