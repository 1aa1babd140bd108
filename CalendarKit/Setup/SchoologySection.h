#pragma once
// The "Schoology" section: before a link is kept, how to find it, a hidden field for it and
// Connect; once connected, when the calendar was last checked and what it found, the last
// problem, the two switches, the feed's days with Use/Ignore, Check Now and Disconnect. All the
// work is the calendar feed's; this section only asks it. Whether a link is kept is read from the
// keyring once when the section is made and again after each connect or disconnect, never per
// redraw.
#include "CalendarKit/Engine/FeedState.h"
#include "CalendarKit/Setup/Binding.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;
class QStackedWidget;

namespace ThemeKit {
class ActionButton;
class Label;
class Switch;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarFeed;
class CalendarStore;
class DestructiveButton;
class FeedDaysList;
class FormSection;
class SetupBinder;

class SchoologySection : public QWidget {
    Q_OBJECT
public:
    explicit SchoologySection(CalendarStore &store, QWidget *parent = nullptr);

    // A link is kept (as the feed last learned) and the store holds a feed state.
    bool isConnected() const;
    // Whether the keyring read of the kept link after the last change has come back.
    bool linkKnown() const { return m_linkKnown; }
    bool working() const { return m_working; }
    std::optional<QString> problem() const { return m_problem; }
    // The link field's host when it holds a link, else the kept link's host, else "Schoology".
    QString footerHost() const;

    // A switch of the feed state; true while there is none. Turning "add assignments" on also
    // checks the calendar.
    Binding<bool> feedBinding(bool FeedState::*field);

    QCoro::Task<> connectLink();
    QCoro::Task<> checkNow();
    void disconnectLink();

    FormSection *section() const { return m_section; }
    // Not connected
    ThemeKit::Label *steps() const { return m_steps; }
    QLineEdit *linkField() const { return m_link; }
    ThemeKit::ActionButton *connectButton() const { return m_connect; }
    ThemeKit::Label *problemLabel() const { return m_problemLabel; }
    // Connected
    ThemeKit::Label *checkedLabel() const { return m_checked; }
    ThemeKit::Label *countsLabel() const { return m_counts; }
    ThemeKit::Label *lastProblemLabel() const { return m_lastProblem; }
    ThemeKit::Switch *useForDaysSwitch() const { return m_useForDays; }
    ThemeKit::Switch *addAssignmentsSwitch() const { return m_addAssignments; }
    FeedDaysList *daysList() const { return m_days; }
    ThemeKit::ActionButton *checkButton() const { return m_check; }
    DestructiveButton *disconnectButton() const { return m_disconnect; }
    QWidget *connectedFace() const { return m_connectedFace; }
    QWidget *notConnectedFace() const { return m_notConnectedFace; }

    void refresh();

signals:
    // The keyring answered the read after a change.
    void linkRead();

private:
    QCoro::Task<> readLink();
    void setWorking(bool on);
    // Says when the feed was checked and what it found (or its problem); the keyboard to Check Now
    // when `keyboard`.
    void sayChecked(bool keyboard);

    CalendarStore &m_store;
    CalendarFeed &m_feed;
    SetupBinder *m_binder;
    FormSection *m_section;
    QWidget *m_notConnectedFace;
    ThemeKit::Label *m_steps;
    QLineEdit *m_link;
    ThemeKit::ActionButton *m_connect;
    ThemeKit::Label *m_problemLabel;
    QWidget *m_connectedFace;
    ThemeKit::Label *m_checked;
    ThemeKit::Label *m_counts;
    ThemeKit::Label *m_lastProblem;
    ThemeKit::Switch *m_useForDays;
    ThemeKit::Switch *m_addAssignments;
    FeedDaysList *m_days;
    ThemeKit::ActionButton *m_check;
    DestructiveButton *m_disconnect;
    bool m_working = false;
    std::optional<QString> m_problem;
    // The kept link's host, as last read; nullopt when none is kept.
    std::optional<QString> m_keptHost;
    bool m_linkKnown = false;
    quint64 m_reads = 0;
};

} // namespace CalendarKit
