/*
 * Builds the preferences form and keeps it in step with the store's settings. Most controls are
 * tied to one setting through SetupBinder and a Binding made by setting(); the study stepper
 * writes through its own connection instead. Changes come back by the store's dataChanged signal,
 * which runs refresh() to update the labels, the visible rows and the bound controls. A change in
 * the notification service runs refresh() as well, since the reminder note depends on it.
 */
#include "CalendarKit/Setup/PrefsSection.h"

#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/SetupBindings.h"
#include "CalendarKit/Setup/Stepper.h"
#include "CalendarKit/Setup/TimePicker.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Notifications.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/TextStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// One field of the settings: read from the store's data, written as one change of the whole data.
template <class T>
Binding<T> setting(CalendarStore &store, std::function<T(const Settings &)> get,
                   std::function<void(Settings &, const T &)> set) {
    // The lambdas keep a pointer to the store and their own copies of get and set, so the binding
    // outlives this call but must not outlive the store.
    CalendarStore *s = &store;
    return {[s, get] { return get(s->data().settings); },
            [s, set](const T &value) { s->edit([&](AppData &data) { set(data.settings, value); }); }};
}
} // namespace

PrefsSection::PrefsSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_binder(new SetupBinder(this)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Tray, class bar, and reminders"), this);
    col->addWidget(m_section);

    m_menuBar = new QComboBox;
    m_menuBar->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item carries its enum value as an int, and the binding below reads and writes the same
    // int. The choice therefore doesn't depend on the item's position or its text.
    for (const MenuBarStyle style : allMenuBarStyles())
        m_menuBar->addItem(label(style), int(style));
    m_section->addRow(QStringLiteral("Tray shows"), m_menuBar);
    m_binder->choice(m_menuBar, setting<int>(
                                    store, [](const Settings &s) { return int(s.menuBar); },
                                    [](Settings &s, const int &v) { s.menuBar = MenuBarStyle(v); }));

    m_seconds = new Switch;
    m_section->addRow(QStringLiteral("Show seconds in the countdown"), m_seconds);
    m_binder->check(m_seconds, setting<bool>(
                                   store, [](const Settings &s) { return s.showSeconds; },
                                   [](Settings &s, const bool &v) { s.showSeconds = v; }));

    m_overlay = new Switch;
    m_section->addRow(QStringLiteral("Show a small class bar in a corner of the screen"), m_overlay);
    m_binder->check(m_overlay, setting<bool>(
                                   store, [](const Settings &s) { return s.overlay(); },
                                   [](Settings &s, const bool &v) { s.setOverlay(v); }));

    m_corner = new QComboBox;
    m_corner->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const OverlayCorner corner : allOverlayCorners())
        m_corner->addItem(label(corner), int(corner));
    // The whole row is kept, so refresh() can hide the caption together with the picker while the
    // class bar is off.
    m_cornerRow = m_section->addRow(QStringLiteral("Corner"), m_corner);
    m_binder->choice(m_corner, setting<int>(
                                   store, [](const Settings &s) { return int(s.overlayCorner()); },
                                   [](Settings &s, const int &v) { s.setOverlayCorner(OverlayCorner(v)); }));

    // Put together by hand rather than with addRow(), because the caption contains the current
    // minutes and refresh() rewrites it.
    auto *studyRow = new QWidget;
    auto *studyLine = new QHBoxLayout(studyRow);
    studyLine->setContentsMargins(0, 0, 0, 0);
    m_studyLabel = new Label(QString(), textFont(TextStyle::body), HVN::ink(), studyRow);
    studyLine->addWidget(m_studyLabel);
    studyLine->addStretch(1);
    m_study = new Stepper(studyRow);
    m_study->setRange(minStudy, maxStudy);
    m_study->setNames(QStringLiteral("Less study time"), QStringLiteral("More study time"));
    studyLine->addWidget(m_study);
    m_section->body()->addWidget(studyRow);
    // The stepper asks for the value one away; a step here is 15 minutes in that direction.
    connect(m_study, &Stepper::stepped, this, [this](int next) {
        // Only the direction of next counts, measured against the stored value. From 60, a request
        // for 61 stores 75 and one for 59 stores 45. Near the ends the result is clamped: 235 goes
        // up to 240, not 250.
        const int now = m_store.data().settings.studyMinutes();
        const int value =
            std::clamp(now + (next > now ? studyStep : -studyStep), int(minStudy), int(maxStudy));
        m_store.edit([value](AppData &data) { data.settings.setStudyMinutes(value); });
    });

    m_remind = new Switch;
    m_section->addRow(QStringLiteral("Remind me the evening before homework is due"), m_remind);
    m_binder->check(m_remind, setting<bool>(
                                  store, [](const Settings &s) { return s.remind; },
                                  [](Settings &s, const bool &v) { s.remind = v; }));

    // Said where reminders are switched on: without a notification service none would appear.
    m_remindNote = new Label(QString(), textFont(TextStyle::caption), HVN::warn());
    m_remindNote->setWordWrap(true);
    m_section->body()->addWidget(m_remindNote);
    // The service can come or go with no change in the store, so dataChanged alone would leave the
    // note out of date.
    connect(&Platform::Notifications::shared(), &Platform::Notifications::serviceChanged, this,
            &PrefsSection::refresh);

    m_remindAt = TimePicker::make();
    m_remindAtRow = m_section->addRow(QStringLiteral("Remind at"), m_remindAt);
    // timeBinding() adapts the int setting to the form the time picker edits, so remindAt is still
    // stored as a plain int.
    m_binder->time(m_remindAt, timeBinding(setting<int>(
                                   store, [](const Settings &s) { return s.remindAt; },
                                   [](Settings &s, const int &v) { s.remindAt = v; })));

    // Connected and refreshed at the end, since refresh() uses nearly every widget made above and
    // the pointers have no initial values.
    connect(&store, &CalendarStore::dataChanged, this, &PrefsSection::refresh);
    refresh();
}

// Sets everything from the store and keeps no state between calls, so it can run at any time after
// construction. Hidden rows keep their settings: turning a switch back on brings the earlier
// corner or time back.
void PrefsSection::refresh() {
    const Settings &s = m_store.data().settings;
    m_cornerRow->setVisible(s.overlay());
    m_studyLabel->setText(QStringLiteral("Plan up to ") + QString::number(s.studyMinutes()) +
                          QStringLiteral(" minutes of homework a night"));
    // Steps go by 15 from wherever the stored value is, kept inside the range.
    m_study->setValue(s.studyMinutes());
    m_remindAtRow->setVisible(s.remind);
    // The service is asked only while reminders are on. With them off there is no problem to
    // report, even on a desktop that couldn't show any.
    const std::optional<QString> problem =
        s.remind ? Platform::Notifications::shared().reminderProblem() : std::nullopt;
    m_remindNote->setText(problem.value_or(QString()));
    m_remindNote->setVisible(problem.has_value());
    // Gives assistive technology the same text as the label. With no problem the text is empty,
    // which also replaces an earlier message.
    ThemeKit::Accessibility::sayStatus(m_remindNote, problem.value_or(QString()));
    m_binder->refresh();
}

} // namespace CalendarKit
