#pragma once
// The school's name and year. The two dates don't bound each other: a student moving both would
// otherwise find one picker refusing the value the other is about to allow.
#include <QWidget>

class QDateEdit;
class QLineEdit;

namespace CalendarKit {

class CalendarStore;
class FormSection;
class SetupBinder;

class SchoolSection : public QWidget {
    Q_OBJECT
public:
    explicit SchoolSection(CalendarStore &store, QWidget *parent = nullptr);

    FormSection *section() const { return m_section; }
    QLineEdit *nameField() const { return m_name; }
    QDateEdit *firstDayPicker() const { return m_first; }
    QDateEdit *lastDayPicker() const { return m_last; }

    void refresh();

private:
    CalendarStore &m_store;
    SetupBinder *m_binder;
    FormSection *m_section;
    QLineEdit *m_name;
    QDateEdit *m_first;
    QDateEdit *m_last;
};

} // namespace CalendarKit
