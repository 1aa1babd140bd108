#include "CalendarKit/MenuBar/CalendarMenuBar.h"

#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Format.h"
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Graphemes.h"
#include "Platform/Wake.h"
#include "ThemeKit/Dropdown/HVNMenuItem.h"

#include <QMenu>

namespace CalendarKit {

namespace {

// Longer block titles are cut to keep the tray item short.
constexpr qsizetype kTitleLimit = 18;
constexpr qsizetype kShownBeforeSchool = 3600;
constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * 1000;
// Fires just after the boundary, never just before it.
constexpr qint64 kPastBoundaryMs = 20;

QString blockTitle(const Block &block) {
    return Platform::Graphemes::shortened(block.title(), kTitleLimit);
}

// Menus read "&" as a mnemonic marker; a schedule named "Assembly & Pep Rally" must show as typed.
QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

CalendarMenuBar::CalendarMenuBar(CalendarStore &store, Platform::Wake *wake, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_wake(wake ? wake : &Platform::Wake::shared()) {
    m_timer.setSingleShot(true);
    // A coarse timer may fire a little before the boundary and show the old title for a whole period.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CalendarMenuBar::refresh);
}

void CalendarMenuBar::start() {
    if (m_started) return;
    m_started = true;
    if (m_wake) {
        connect(m_wake, &Platform::Wake::woke, this, &CalendarMenuBar::refresh);
        // The timer runs on the monotonic clock: a wall clock set forward or back needs a new title now.
        connect(m_wake, &Platform::Wake::clockChanged, this, &CalendarMenuBar::refresh);
    }
    m_watchedSettings = m_store.data().settings;
    connect(&m_store, &CalendarStore::dataAssigned, this, [this](const AppData &value) {
        if (value.settings == m_watchedSettings) return;
        m_watchedSettings = value.settings;
        // The value is not stored yet while this signal runs.
        QMetaObject::invokeMethod(this, &CalendarMenuBar::refresh, Qt::QueuedConnection);
    });
    refresh();
}

QString CalendarMenuBar::title() const {
    return title(Clock::now());
}

QString CalendarMenuBar::title(const QDateTime &at) const {
    const Settings &settings = m_store.data().settings;
    if (settings.menuBar == MenuBarStyle::iconOnly) return {};
    const auto engine = m_store.engine();
    if (!engine) return {};
    return title(engine->now(at), settings.menuBar, settings.showSeconds);
}

QString CalendarMenuBar::title(const Now &now, MenuBarStyle style, bool showSeconds) {
    if (style == MenuBarStyle::iconOnly) return {};
    const bool named = style == MenuBarStyle::classAndTime;
    const auto left = [&](int seconds) { return Format::shortLeft(seconds, showSeconds); };
    QString text;
    if (const auto *before = now.as<Now::Before>()) {
        if (before->secondsLeft <= kShownBeforeSchool)
            text = named ? blockTitle(before->first) + QStringLiteral(" in ") + left(before->secondsLeft)
                         : left(before->secondsLeft);
    } else if (const auto *during = now.as<Now::During>()) {
        text = named ? blockTitle(during->block) + QStringLiteral(" · ") + left(during->secondsLeft)
                     : left(during->secondsLeft);
    } else if (const auto *between = now.as<Now::Between>()) {
        text = named ? blockTitle(between->next) + QStringLiteral(" in ") + left(between->secondsLeft)
                     : left(between->secondsLeft);
    }
    // The blank keeps the text off the tray icon; an empty title leaves the icon alone.
    return text.isEmpty() ? QString() : QLatin1Char(' ') + text;
}

void CalendarMenuBar::refresh() {
    const QString text = m_visible ? title() : QString();
    if (!m_lastTitle || text != *m_lastTitle) {
        m_lastTitle = text;
        if (onTitle) onTitle(text);
    }
    if (OverlayBar *bar = BellquillTool::overlay()) bar->update();
    m_timer.stop();
    if (m_visible) arm(text);
    emit refreshed();
}

void CalendarMenuBar::arm(const QString &text) {
    const Settings &settings = m_store.data().settings;
    const bool everySecond = settings.showSeconds && (!text.isEmpty() || settings.overlay());
    m_timer.start(int(delayMs(QDateTime::currentMSecsSinceEpoch(), everySecond ? kSecondMs : kMinuteMs)));
}

qint64 CalendarMenuBar::delayMs(qint64 nowMs, qint64 periodMs) {
    const qint64 into = ((nowMs % periodMs) + periodMs) % periodMs;
    return periodMs - into + kPastBoundaryMs;
}

void CalendarMenuBar::setVisible(bool on) {
    m_visible = on;
    refresh();
}

void CalendarMenuBar::open(CalTab tab) {
    m_store.setTab(tab);
    if (BellquillTool::openHub) BellquillTool::openHub();
}

QMenu *CalendarMenuBar::buildMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    const QPointer<CalendarMenuBar> self(this);
    const auto entry = [&](const QString &title, CalTab tab) {
        menu->addAction(new ThemeKit::HVNMenuItem(
            title, QString(),
            [self, tab] {
                if (self) self->open(tab);
            },
            menu));
    };
    entry(QStringLiteral("Today"), CalTab::today);
    entry(QStringLiteral("Calendar"), CalTab::calendar);
    entry(QStringLiteral("Homework"), CalTab::homework);
    entry(QStringLiteral("Set Up My School…"), CalTab::setup);

    const auto &setup = m_store.data().setup;
    const auto engine = m_store.engine();
    if (!setup || !engine || setup->schedules.size() < 2) return menu;
    const DayInfo today = engine->info(Day::today());
    if (!today.isSchool()) return menu;

    auto *times = new QMenu(QStringLiteral("Today’s Bell Times"), menu);
    for (const BellSchedule &schedule : setup->schedules) {
        const QUuid id = schedule.id;
        auto *item = new ThemeKit::HVNMenuItem(
            menuText(schedule.name), QString(),
            [self, id] {
                if (!self) return;
                // The day of the click, which may be past midnight of the day the menu was built.
                const Day day = Day::today();
                self->m_store.update([&](SchoolSetup &s) { s.scheduleOverride.insert(day, id); });
                self->refresh();
            },
            times);
        item->setCheckable(true);
        item->setChecked(today.schedule && today.schedule->id == id);
        times->addAction(item);
    }
    menu->addMenu(times);
    return menu;
}

} // namespace CalendarKit
