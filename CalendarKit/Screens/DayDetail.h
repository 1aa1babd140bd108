#pragma once
// The selected day as the engine sees it (date, kind, rotation day, bell times, reason, classes and
// the homework due) and, on school-year weekdays, the editor that changes the day in the set-up:
// its type with an optional reason, its rotation day and its bell times. Every choice is one
// change of the store. Widgets are updated in place, so the reason field keeps focus and text
// while the store changes under it.
#include "CalendarKit/Engine/DayInfo.h"

#include <QScrollArea>
#include <QUuid>

class QComboBox;
class QLineEdit;

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class BlockList;
class CalendarStore;
class HomeworkLineList;

class DayDetail : public QScrollArea {
    Q_OBJECT
public:
    DayDetail(CalendarStore &store, const Day &day, QWidget *parent = nullptr);

    const Day &day() const { return m_day; }
    // Shows another day; the reason typed for the last one is dropped.
    void setDay(const Day &day);
    QString note() const;

    // "Short day · Day B · Short"; the bell schedule's name is left out on days off.
    static QString summary(const DayInfo &info);

    // The editor's actions, as its controls perform them.
    void chooseKind(DayKind kind);
    // Return in the reason field: the current kind again with the typed reason (not on school days).
    void submitNote();
    void chooseRotation(int index);
    void chooseSchedule(const QUuid &id);

    void refresh();

    bool showsContent() const;
    bool showsEditor() const;
    ThemeKit::Label *dateLabel() const { return m_date; }
    ThemeKit::Label *summaryLabel() const { return m_summary; }
    ThemeKit::Label *reasonLabel() const { return m_reason; }
    BlockList *blockList() const { return m_blocks; }
    ThemeKit::Label *homeworkTitle() const { return m_homeworkTitle; }
    HomeworkLineList *homeworkList() const { return m_homework; }
    QComboBox *kindPicker() const { return m_kindPicker; }
    QLineEdit *noteField() const { return m_noteField; }
    QComboBox *rotationPicker() const { return m_rotationPicker; }
    ThemeKit::Label *rotationCaption() const { return m_rotationCaption; }
    QComboBox *schedulePicker() const { return m_schedulePicker; }

private:
    DayInfo currentInfo() const;

    CalendarStore &m_store;
    Day m_day;
    QWidget *m_content;
    ThemeKit::Label *m_date;
    ThemeKit::Label *m_summary;
    ThemeKit::Label *m_reason;
    BlockList *m_blocks;
    ThemeKit::Label *m_homeworkTitle;
    HomeworkLineList *m_homework;
    QList<QWidget *> m_editor;
    QComboBox *m_kindPicker;
    QLineEdit *m_noteField;
    QWidget *m_rotationRow;
    QComboBox *m_rotationPicker;
    ThemeKit::Label *m_rotationCaption;
    QWidget *m_scheduleRow;
    QComboBox *m_schedulePicker;
};

} // namespace CalendarKit
