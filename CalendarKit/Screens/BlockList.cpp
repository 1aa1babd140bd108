/*
 * Shows one day's blocks as a column of rows that follows the school clock. Ticks, engine changes,
 * a new day's info and each showing lead to refresh(), which picks the blocks to list, keeps or
 * rebuilds the rows, then hands each row its block and marks. The instant last shown is
 * remembered, so new data is drawn for that same moment. What is read aloud and what looks()
 * returns come from the rows, after refresh() has set them.
 */
#include "CalendarKit/Screens/BlockList.h"

#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/BlockListRow.h"
#include "CalendarKit/Screens/BoundaryTimer.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

BlockList::BlockList(CalendarStore &store, const DayInfo &info, bool highlightNow, bool compact,
                     QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_info(info)
    , m_highlightNow(highlightNow)
    , m_compact(compact)
    , m_layout(new QVBoxLayout(this))
    , m_timer(new BoundaryTimer(BoundaryTimer::Unit::minute, this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_empty =
        new Label(QStringLiteral("No more classes today"), textFont(TextStyle::body), HVN::muted(), this);
    m_layout->addWidget(m_empty);
    // Off screen nothing is drawn: the next showing catches up.
    connect(m_timer, &BoundaryTimer::tick, this, [this](const QDateTime &at) {
        if (isVisible()) refresh(at);
    });
    connect(&store, &CalendarStore::engineChanged, this,
            [this] { refresh(m_at.isValid() ? m_at : Clock::now()); });
    refresh(Clock::now());
    // The list is not on screen yet, so this only marks the timer as started; it takes its hold on
    // the clock when the list is shown.
    m_timer->start();
}

void BlockList::setInfo(const DayInfo &info) {
    if (info == m_info) return;
    m_info = info;
    refresh(m_at.isValid() ? m_at : Clock::now());
}

void BlockList::refresh(const QDateTime &at) {
    m_at = at;
    const QTime local = at.toLocalTime().time();
    const int minute = local.hour() * 60 + local.minute();
    const bool isToday = m_info.day == Day(at);

    QList<Block> listed;
    // A compact list of today drops a block in the minute it ends: one ending at minute 600
    // (10:00) is listed at 599 and gone at 600. The full list and other days keep all blocks.
    for (const Block &b : m_info.blocks)
        if (!(m_compact && isToday) || b.period.end > minute) listed.append(b);

    // Stays empty when no engine exists or no block is running, and then no row is marked as
    // current.
    QString currentID;
    if (m_highlightNow && isToday)
        if (const auto engine = m_store.engine())
            if (const auto *during = engine->now(at).as<Now::During>()) currentID = during->block.id;

    // Rows are matched by block id and order alone. An edited title or time under the same id
    // keeps its row, and set() below brings in the new content.
    bool sameRows = listed.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < listed.size(); ++i)
        sameRows = listed[i].id == m_rows[i]->block().id;
    if (!sameRows) {
        // deleteLater() leaves the old row alive until control returns to the event loop, so it is
        // taken out of the layout and hidden now; otherwise it would show among the new rows.
        for (BlockListRow *row : std::as_const(m_rows)) {
            m_layout->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        m_rows.clear();
        for (const Block &b : std::as_const(listed)) {
            auto *row = new BlockListRow(b, m_compact, this);
            m_layout->addWidget(row);
            row->show();
            m_rows.append(row);
        }
    }
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const Block &b = listed[i];
        // The same boundary as the compact filter: a block ending at 600 counts as over from
        // minute 600 on.
        const bool over = m_highlightNow && isToday && b.period.end <= minute;
        m_rows[i]->set(b, !currentID.isEmpty() && b.id == currentID, over);
    }
    m_empty->setVisible(listed.isEmpty());

    // Read as one text, a class a part: its title, what is under it, its times, whether it is on.
    QStringList spoken;
    for (const BlockListRow *row : std::as_const(m_rows)) {
        QStringList parts{row->block().title()};
        if (const QString sub = row->subtitleShown(); !sub.isEmpty()) parts << sub;
        parts << row->rangeShown();
        if (row->isCurrent()) parts << QStringLiteral("now");
        spoken << parts.join(QStringLiteral(", "));
    }
    Accessibility::setReading(this, listed.isEmpty()
                                        ? m_empty->fullText()
                                        : QStringLiteral("Classes: ") + spoken.join(QStringLiteral("; ")));
}

void BlockList::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    FocusRing::paint(p, this, QRectF(rect()), 6);
}

QList<BlockList::RowLook> BlockList::looks() const {
    QList<RowLook> out;
    for (const BlockListRow *row : m_rows)
        out.append(RowLook{.id = row->block().id,
                           .title = row->block().title(),
                           .subtitle = row->subtitleShown(),
                           .range = row->rangeShown(),
                           .current = row->isCurrent(),
                           .dimmed = row->isDimmed()});
    return out;
}

bool BlockList::showsNoMoreClasses() const {
    // Asks whether the label would show if the list did, so the answer holds while the list itself
    // is off screen.
    return m_empty->isVisibleTo(this);
}

void BlockList::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The clock's present replaces an instant given earlier through refresh(at).
    refresh(Clock::now());
}

} // namespace CalendarKit
