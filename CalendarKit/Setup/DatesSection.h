#pragma once
// The "Days off, short days, and special days" section: an add row (kind, from, to, reason) that
// marks one day or every weekday of a range (at most 120 calendar days per press), and the set-up's
// own days off, short days and special days, each with a remove button. Rows are rebuilt only when
// the listed days change.
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Engine/DayKind.h"

#include <QList>
#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QVBoxLayout;

namespace ThemeKit {
class ActionButton;
class Label;
class SymbolButton;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class FormSection;

class DatesSection : public QWidget {
    Q_OBJECT
public:
    // The longest walk of one press, in calendar days.
    static constexpr int maxDays = 120;

    struct Entry {
        Day day;
        QString reason;
        DayKind kind;
        bool operator==(const Entry &) const = default;
    };

    explicit DatesSection(CalendarStore &store, QWidget *parent = nullptr);

    // Days off, then short days, then special days, sorted by day (stable).
    QList<Entry> entries() const;

    // Marks every weekday from the earlier to the later picked day with the picked kind and
    // reason, then clears the reason and scrolls the first day marked into sight.
    void add();

    FormSection *section() const { return m_section; }
    QComboBox *kindPicker() const { return m_kind; }
    QDateEdit *fromPicker() const { return m_from; }
    QDateEdit *toPicker() const { return m_to; }
    QLineEdit *reasonField() const { return m_reason; }
    ThemeKit::ActionButton *addButton() const { return m_add; }
    ThemeKit::Label *hint() const { return m_hint; }

    struct Row {
        QWidget *widget;
        Entry entry;
        QString dayText;
        ThemeKit::SymbolButton *remove;
    };
    const QList<Row> &rows() const { return m_rows; }

    void refresh();

private:
    void rebuildRows(const QList<Entry> &entries);
    // To takes From's date while the student has not set To.
    void followFrom();
    void bringIntoSight(const Day &day);

    CalendarStore &m_store;
    FormSection *m_section;
    QComboBox *m_kind;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLineEdit *m_reason;
    ThemeKit::ActionButton *m_add;
    ThemeKit::Label *m_hint;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    QList<Row> m_rows;
    QList<Entry> m_shown;
    // The student changed To: From no longer moves it.
    bool m_toSet = false;
    // To is being moved along with From.
    bool m_following = false;
};

} // namespace CalendarKit
