#pragma once
// The preferences of the Setup tab. Each control writes only its own setting, so two quick changes
// never undo each other; rows that mean nothing while their switch is off are hidden, not
// disabled, to keep the form short.
#include <QWidget>

class QComboBox;
class QTimeEdit;

namespace ThemeKit {
class Label;
class Switch;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class FormSection;
class SetupBinder;
class Stepper;

class PrefsSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int minStudy = 30, maxStudy = 240, studyStep = 15;

    explicit PrefsSection(CalendarStore &store, QWidget *parent = nullptr);

    FormSection *section() const { return m_section; }
    QComboBox *menuBarPicker() const { return m_menuBar; }
    ThemeKit::Switch *secondsSwitch() const { return m_seconds; }
    ThemeKit::Switch *overlaySwitch() const { return m_overlay; }
    QComboBox *cornerPicker() const { return m_corner; }
    QWidget *cornerRow() const { return m_cornerRow; }
    ThemeKit::Label *studyLabel() const { return m_studyLabel; }
    Stepper *studyStepper() const { return m_study; }
    ThemeKit::Switch *remindSwitch() const { return m_remind; }
    QTimeEdit *remindAtPicker() const { return m_remindAt; }
    QWidget *remindAtRow() const { return m_remindAtRow; }
    // Shown while reminders are on and can't be shown on this desktop.
    ThemeKit::Label *remindNote() const { return m_remindNote; }

    void refresh();

private:
    CalendarStore &m_store;
    SetupBinder *m_binder;
    FormSection *m_section;
    QComboBox *m_menuBar;
    ThemeKit::Switch *m_seconds;
    ThemeKit::Switch *m_overlay;
    QComboBox *m_corner;
    QWidget *m_cornerRow;
    ThemeKit::Label *m_studyLabel;
    Stepper *m_study;
    ThemeKit::Switch *m_remind;
    ThemeKit::Label *m_remindNote;
    QTimeEdit *m_remindAt;
    QWidget *m_remindAtRow;
};

} // namespace CalendarKit
