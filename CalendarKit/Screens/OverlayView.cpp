/*
 * Turns the timetable's state at one instant into an icon, a title, the time left and a progress
 * value, and keeps them current. refresh() draws the present and arms a one-shot timer whose
 * timeout calls refresh() again, so the chain goes on by itself. A change in the store enters at
 * the same place and replaces the pending wait. showMoment() draws without arming, which leaves
 * the card on that instant until something refreshes it.
 */
#include "CalendarKit/Screens/OverlayView.h"

#include "CalendarKit/Engine/ClassIcon.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Format.h"
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Card.h"
#include "ThemeKit/DigitsLabel.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/ProgressCapsule.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
constexpr qreal kFontSize = 13;
constexpr qreal kFillOpacity = 0.94;
constexpr qreal kRadius = 14;
} // namespace

// Only a running block has progress; before and between blocks it is 0. With 600 seconds to a
// first block titled Math the result is "First: Math", 600 and 0. A state that is none of these
// three gives an empty title and zeros.
OverlayView::Content OverlayView::content(const Now &now) {
    if (const auto *before = now.as<Now::Before>())
        return {QStringLiteral("First: ") + before->first.title(), before->secondsLeft, 0};
    if (const auto *during = now.as<Now::During>())
        return {during->block.title(), during->secondsLeft, during->progress};
    if (const auto *between = now.as<Now::Between>())
        return {QStringLiteral("Next: ") + between->next.title(), between->secondsLeft, 0};
    return {};
}

OverlayView::OverlayView(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_card(new Card(this, 0, kRadius))
    , m_icon(new SymbolView(ClassIcon::symbol(QString()), kFontSize, HVN::highlight(), m_card))
    , m_title(new Label(QString(), HVNFont::sans(kFontSize, QFont::DemiBold), HVN::ink(), m_card))
    , m_time(new DigitsLabel(HVNFont::sans(kFontSize, QFont::DemiBold), HVN::ink(), m_card))
    , m_progress(new ProgressCapsule(m_card)) {
    setFixedSize(OverlayBar::size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_card->setFill(HVN::surface().opacity(kFillOpacity));
    m_title->setElideMode(Qt::ElideRight);
    // Lets a long title shrink and elide within the fixed card width, so that it does not push the
    // time out of the row.
    m_title->setMinimumWidth(0);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);

    QVBoxLayout *body = m_card->body();
    body->setContentsMargins(14, 11, 14, 11);
    body->setSpacing(7);
    // This stretch and the equal one at the end keep the row and the progress bar centred
    // vertically.
    body->addStretch();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addWidget(m_time, 0, Qt::AlignVCenter);
    body->addLayout(row);
    body->addWidget(m_progress);
    body->addStretch();

    m_tick.setSingleShot(true);
    // A coarse timer may be off by 5 percent, about three seconds in a minute's wait, and may fire
    // before the text is due to change.
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, [this] { refresh(); });
    connect(&m_store, &CalendarStore::dataChanged, this, [this] { refresh(); });
    connect(&m_store, &CalendarStore::engineChanged, this, [this] { refresh(); });
    refresh();
}

QSize OverlayView::sizeHint() const {
    return OverlayBar::size;
}

void OverlayView::refresh() {
    show(Clock::now());
    arm();
}

void OverlayView::showMoment(const QDateTime &at) {
    m_tick.stop();
    show(at);
}

void OverlayView::show(const QDateTime &at) {
    // Without an engine the card is drawn from NoSetup, which content() turns into an empty title.
    const auto engine = m_store.engine();
    m_shown = content(engine ? engine->now(at) : Now(Now::NoSetup{}));
    const bool seconds = m_store.data().settings.showSeconds;
    m_icon->setName(ClassIcon::symbol(m_shown.title));
    m_title->setText(m_shown.title);
    m_time->setText(Format::left(m_shown.secondsLeft, seconds));
    m_progress->setProgress(m_shown.progress);
}

void OverlayView::arm() {
    // Right after the tool's clock passes its next whole second or minute, when the text changes.
    const qint64 period = m_store.data().settings.showSeconds ? 1000 : 60 * 1000;
    // With minutes shown, a clock at 20.3 seconds past the minute gives 20300, so the wait is
    // 60000 - 20300 + 20 = 39720 ms. The extra 20 ms put the timeout just past the boundary.
    const qint64 into = Clock::now().toMSecsSinceEpoch() % period;
    m_tick.start(int(period - into + 20));
}

QString OverlayView::symbol() const {
    return m_icon->name();
}

QString OverlayView::titleText() const {
    return m_title->fullText();
}

QString OverlayView::timeText() const {
    return m_time->text();
}

} // namespace CalendarKit
