#pragma once
// The "Rotation" section: how many named days the school cycles through (1 to 10), their names,
// and which of them the first day of school is. The name fields and the picker show only for a
// rotation of two or more days; they are rebuilt only when the number of days changes.
#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class CalendarStore;
class FormSection;
class SetupBinder;
class Stepper;

class RotationSection : public QWidget {
    Q_OBJECT
public:
    explicit RotationSection(CalendarStore &store, QWidget *parent = nullptr);

    // One step's write: the count clamped to 1 … 10, the last name removed or one appended, the first
    // day's rotation day kept inside the list. While this section lives, a day added back where one
    // was removed (the rotation still as the removal left it) gets its name back, and the first day
    // it had unless another was picked since; any other added day is "Day n".
    void setCount(int count);

    FormSection *section() const { return m_section; }
    ThemeKit::Label *countLabel() const { return m_countLabel; }
    Stepper *stepper() const { return m_stepper; }
    // One field per rotation day while there are two or more, else none.
    const QList<QLineEdit *> &nameFields() const { return m_nameFields; }
    QComboBox *firstDayPicker() const { return m_firstPicker; }
    // Whether the names and the picker are shown.
    bool showsNames() const;

    void refresh();

private:
    void rebuildNames(int count);

    // A day the − step took, with what that step left behind.
    struct Dropped {
        QString name;
        int firstBefore;
        int firstAfter;
        QStringList left;
    };

    CalendarStore &m_store;
    // Days taken by −, the last on top; + puts them back while this screen is open.
    QList<Dropped> m_dropped;
    SetupBinder *m_binder;
    FormSection *m_section;
    ThemeKit::Label *m_countLabel;
    Stepper *m_stepper;
    QWidget *m_names;
    QVBoxLayout *m_namesLayout;
    QList<QLineEdit *> m_nameFields;
    QWidget *m_pickerRow;
    QComboBox *m_firstPicker;
};

} // namespace CalendarKit
