#pragma once
// One period label of "Your classes": the class typed once for every day, or with "Different on
// each day" one slot per rotation day the period meets on; where it meets; and the lunch choice
// when one of its meetings is a block with lunch waves. Rows of slots are made again only when the
// meetings or the per-day switch change, so a field being typed in keeps focus and cursor.
#include "CalendarKit/Engine/ClassSlot.h"
#include "CalendarKit/Engine/MyClass.h"
#include "CalendarKit/Engine/SchoolSetup.h"
#include "CalendarKit/Setup/Binding.h"

#include <QList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class CalendarStore;
class LunchPicker;
class SetupBinder;
class SlotFields;

class PeriodRow : public QWidget {
    Q_OBJECT
public:
    PeriodRow(CalendarStore &store, const QString &label, QWidget *parent = nullptr);

    QString label() const { return m_label; }

    Binding<ClassSlot> everyDayBinding() const;
    Binding<ClassSlot> dayBinding(int rotation) const;
    // The edit of "Different on each day": on gives one slot per rotation day met, each the
    // every-day slot; off takes the first meeting's slot as the class. Off without any meeting
    // just drops the per-day slots, keeping the class's own name.
    static void setDifferent(MyClass &cls, bool on, const QList<SchoolSetup::Meeting> &meetings);

    // The day name of a rotation index: its name, else "Day n".
    static QString dayName(const SchoolSetup &setup, int rotation);

    ThemeKit::Label *titleLabel() const { return m_title; }
    SlotFields *everyDayFields() const { return m_everyDay; }
    ThemeKit::Label *differentText() const { return m_differentText; }
    // One per meeting while the class is different by day.
    const QList<SlotFields *> &dayFields() const { return m_dayFields; }
    QStringList dayTitles() const;
    ThemeKit::Label *meetsLabel() const { return m_meets; }
    QCheckBox *differentBox() const { return m_different; }
    LunchPicker *lunchPicker() const { return m_lunch; }

    void refresh();

private:
    struct Shape {
        bool different = false;
        QList<SchoolSetup::Meeting> meetings;
        std::optional<SchoolSetup::Meeting> lunch;
        bool operator==(const Shape &) const = default;
    };
    MyClass current() const;
    Shape currentShape() const;
    void rebuild(const Shape &shape);

    CalendarStore &m_store;
    QString m_label;
    SetupBinder *m_binder;
    ThemeKit::Label *m_title;
    SlotFields *m_everyDay;
    ThemeKit::Label *m_differentText;
    QWidget *m_daysBox;
    QVBoxLayout *m_daysLayout;
    QList<QWidget *> m_dayRows;
    QList<ThemeKit::Label *> m_dayTitles;
    QList<SlotFields *> m_dayFields;
    ThemeKit::Label *m_meets;
    QCheckBox *m_different;
    QWidget *m_lunchBox;
    LunchPicker *m_lunch = nullptr;
    Shape m_shape;
    bool m_built = false;
};

} // namespace CalendarKit
