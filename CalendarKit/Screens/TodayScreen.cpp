/*
 * Builds the page once in the constructor and afterwards only changes texts and visibility. Store
 * changes and the clock's day change all lead to refresh, which takes the engine from the store,
 * asks it for today's DayInfo and passes that to the labels and the timeline. The countdown,
 * quick-add box and homework list are handed the store itself, and refresh does not touch them.
 * With no engine the whole content is hidden.
 */
#include "CalendarKit/Screens/TodayScreen.h"

#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/DayTimeline.h"
#include "CalendarKit/Screens/DueSoon.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

QString TodayScreen::dayLine(const DayInfo &info) {
    switch (info.kind) {
    case DayKind::school:
        return info.rotationName.value_or(QStringLiteral("School day"));
    // The one kind with no fallback text: rotation and note are joined by a dot when both exist,
    // one stands alone, and with neither the line is empty.
    case DayKind::shortDay: {
        QStringList parts;
        if (info.rotationName) parts.append(*info.rotationName);
        if (info.note) parts.append(*info.note);
        return parts.join(QStringLiteral(" · "));
    }
    case DayKind::special:
        return info.note.value_or(QStringLiteral("Special day"));
    case DayKind::off:
        return info.note.value_or(QStringLiteral("No school"));
    }
    return {};
}

TodayScreen::TodayScreen(CalendarStore &store, QWidget *parent)
    : QScrollArea(parent)
    , m_store(store) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The bar keeps its room at all times, so a page that grows past the window does not get
    // narrower and wrap its labels anew.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page itself is no stop for Tab (it has no ring to show); its controls are, and a control
    // reached by Tab is scrolled into view.
    setFocusPolicy(Qt::NoFocus);

    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(page);
    pageLayout->addWidget(m_content);
    pageLayout->addStretch();

    // Both columns hang on m_content, so hiding that one widget empties the screen while the page
    // stays in the scroll area.
    auto *columns = new QHBoxLayout(m_content);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(24);

    auto *left = new QVBoxLayout;
    left->setSpacing(16);
    auto *dateBlock = new QVBoxLayout;
    dateBlock->setSpacing(2);
    QFont dateFont = HVNFont::sans(34, QFont::Medium);
    dateFont.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    m_date = new Label(QString(), dateFont, HVN::ink(), m_content);
    dateBlock->addWidget(m_date);
    m_date->setWordWrap(true);
    m_dayLine = new Label(QString(), textFont(TextStyle::title3), HVN::muted(), m_content);
    // A special day's note can be long: it wraps, so the right column keeps its place.
    m_dayLine->setWordWrap(true);
    dateBlock->addWidget(m_dayLine);
    left->addLayout(dateBlock);
    m_countdown = new ClassCountdown(store, false, m_content);
    left->addWidget(m_countdown);
    m_scheduleTitle =
        new Label(QStringLiteral("Today’s schedule"), textFont(TextStyle::headline), HVN::ink(), m_content);
    left->addWidget(m_scheduleTitle);
    // Starts with an empty DayInfo; the refresh at the end of the constructor gives it the real
    // day if there is an engine.
    m_timeline = new DayTimeline(DayInfo{}, m_content);
    left->addWidget(m_timeline);
    left->addStretch();
    columns->addLayout(left, 1);

    auto *rightBox = new QWidget(m_content);
    rightBox->setFixedWidth(300);
    auto *right = new QVBoxLayout(rightBox);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(12);
    right->addWidget(
        new Label(QStringLiteral("Homework due soon"), textFont(TextStyle::headline), HVN::ink(), rightBox));
    m_quickAdd = new QuickAdd(store, rightBox);
    right->addWidget(m_quickAdd);
    m_dueSoon = new DueSoon(store, 8, rightBox);
    right->addWidget(m_dueSoon);
    right->addStretch();
    columns->addWidget(rightBox, 0, Qt::AlignTop);

    // The page was created without a parent; from here the scroll area owns and deletes it.
    setWidget(page);
    viewport()->setAutoFillBackground(false);

    connect(&store, &CalendarStore::dataChanged, this, &TodayScreen::refresh);
    connect(&store, &CalendarStore::engineChanged, this, &TodayScreen::refresh);
    // A new day, however it came: the date, the day and its timeline move on; the rows below
    // follow the same notice.
    connect(&ClockTicks::shared(), &ClockTicks::dayChanged, this, &TodayScreen::refresh);
    // Must come last, since it uses the labels and the timeline made above.
    refresh();
}

void TodayScreen::refresh() {
    const auto engine = m_store.engine();
    m_content->setVisible(bool(engine));
    // The labels keep their last texts here, so dateText and dayLineText can still return an
    // earlier day while showsContent is false.
    if (!engine) return;
    // Read once, so the date label and the day's details agree even if midnight passes during the
    // call.
    const Day today = Day::today();
    const DayInfo info = engine->info(today);
    m_date->setText(today.formatted(QStringLiteral("EEEEMMMMd")));
    m_dayLine->setText(dayLine(info));
    m_scheduleTitle->setVisible(info.isSchool());
    m_timeline->setVisible(info.isSchool());
    m_timeline->setInfo(info);
}

bool TodayScreen::showsContent() const {
    // isVisibleTo asks whether the content would show if this screen were shown, so the answer
    // holds while another tab is in front.
    return m_content->isVisibleTo(this);
}

bool TodayScreen::showsSchedule() const {
    return showsContent() && m_timeline->isVisibleTo(this) && m_scheduleTitle->isVisibleTo(this);
}

QString TodayScreen::dateText() const {
    return m_date->fullText();
}

QString TodayScreen::dayLineText() const {
    return m_dayLine->fullText();
}

} // namespace CalendarKit
