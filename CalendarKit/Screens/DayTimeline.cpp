/*
 * Draws a day's blocks as a column of rows, building and styling them in separate steps. rebuild()
 * makes the row widgets without block text, and refresh() fills and colours them for one instant,
 * so a rebuild has to be followed by a refresh, as in the constructor and setInfo(). Rows and
 * m_info.blocks are matched by index, and m_looks records what each row was last given. Minute
 * ticks and the show event come in through refresh() alone and leave the widgets in place.
 */
#include "CalendarKit/Screens/DayTimeline.h"

#include "CalendarKit/Engine/ClassIcon.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Screens/BoundaryTimer.h"
#include "CalendarKit/Screens/ColorBar.h"
#include "CalendarKit/Screens/TimelineIcon.h"
#include "ThemeKit/DigitsLabel.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// Order counts as well as content: the same blocks in another sequence give a different list, and
// so new rows.
QStringList blockIDs(const DayInfo &info) {
    QStringList ids;
    for (const Block &b : info.blocks)
        ids.append(b.id);
    return ids;
}
} // namespace

DayTimeline::DayTimeline(const DayInfo &info, QWidget *parent)
    : QWidget(parent)
    , m_info(info)
    , m_layout(new QVBoxLayout(this))
    , m_timer(new BoundaryTimer(BoundaryTimer::Unit::minute, this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Off screen nothing is drawn: the next showing catches up.
    connect(m_timer, &BoundaryTimer::tick, this, [this](const QDateTime &at) {
        if (isVisible()) refresh(at);
    });
    rebuild();
    refresh(Clock::now());
    m_timer->start();
}

void DayTimeline::setInfo(const DayInfo &info) {
    if (info == m_info) return;
    // Compared before m_info is overwritten. Blocks that keep their ids but change their times or
    // title keep their widgets, and refresh() writes in the new values.
    const bool sameRows = blockIDs(info) == blockIDs(m_info);
    m_info = info;
    // Has to come before refresh(), which reads m_info.blocks[i] for each row: eight old rows over
    // six new blocks would read past the end.
    if (!sameRows) rebuild();
    // Stays at the instant last shown, so an instant passed to refresh() survives a change of the
    // day's data.
    refresh(m_at.isValid() ? m_at : Clock::now());
}

// The row's widgets are children of r.widget, so deleting that one removes the whole row. A null
// connector marks the last row, and refresh() relies on it.
DayTimeline::Row DayTimeline::makeRow(bool last) {
    Row r;
    r.widget = new QWidget(this);
    auto *row = new QHBoxLayout(r.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(0);
    r.icon = new TimelineIcon(r.widget);
    iconColumn->addWidget(r.icon, 0, Qt::AlignHCenter);
    // The connector takes the column's spare height and, with no spacing between rows, runs down
    // to where the next row begins. The last row has nothing to join, so a stretch holds its icon
    // at the top.
    if (!last) {
        r.connector = new ColorBar(2, 0, HVN::line(), r.widget);
        r.connector->setMinimumHeight(18);
        iconColumn->addWidget(r.connector, 1, Qt::AlignHCenter);
    } else {
        iconColumn->addStretch();
    }
    row->addLayout(iconColumn);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 6, 0, 0);
    texts->setSpacing(2);
    r.title = new Label(QString(), textFont(TextStyle::body, QFont::Medium), HVN::ink(), r.widget);
    r.title->setElideMode(Qt::ElideRight);
    texts->addWidget(r.title);
    r.detail = new DigitsLabel(textFont(TextStyle::callout), HVN::muted(), r.widget);
    texts->addWidget(r.detail);
    texts->addStretch();
    row->addLayout(texts, 1);

    auto *nowColumn = new QVBoxLayout;
    nowColumn->setContentsMargins(0, 9, 0, 0);
    r.now = new Label(QStringLiteral("Now"), HVNFont::mono(10, QFont::DemiBold), HVN::highlight(), r.widget);
    r.now->setUpperCase(true);
    nowColumn->addWidget(r.now);
    nowColumn->addStretch();
    row->addLayout(nowColumn);
    return r;
}

void DayTimeline::rebuild() {
    for (const Row &r : std::as_const(m_rows)) {
        // deleteLater() leaves the old row alive until control is back in the event loop, so it is
        // taken out of the layout and hidden at once.
        m_layout->removeWidget(r.widget);
        r.widget->hide();
        r.widget->deleteLater();
    }
    m_rows.clear();
    const qsizetype n = m_info.blocks.size();
    for (qsizetype i = 0; i < n; ++i) {
        Row r = makeRow(i == n - 1);
        m_layout->addWidget(r.widget);
        // A child created under a parent that is already visible starts out hidden.
        r.widget->show();
        m_rows.append(r);
    }
}

void DayTimeline::refresh(const QDateTime &at) {
    m_at = at;
    const QTime local = at.toLocalTime().time();
    // Minutes since local midnight, the scale the periods are compared on: 09:05 gives 545.
    const int nowMinutes = local.hour() * 60 + local.minute();
    const bool isToday = m_info.day == Day(at);
    m_looks.clear();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Block &b = m_info.blocks[i];
        const Row &r = m_rows[i];
        RowLook look;
        // The start belongs to the block and the end doesn't. With blocks 480–525 and 525–570,
        // minute 525 makes the first past and the second current. On a day other than that of
        // `at`, no row is either.
        look.isNow = isToday && b.period.start <= nowMinutes && nowMinutes < b.period.end;
        look.isPast = isToday && nowMinutes >= b.period.end;
        look.opacity = look.isPast ? 0.5 : 1;
        look.title = b.title();
        QStringList detail;
        if (const auto sub = b.subtitle()) detail.append(*sub);
        detail.append(b.period.range());
        look.detail = detail.join(QStringLiteral(" · "));
        look.symbol = ClassIcon::symbol(look.title);
        look.iconFill = look.isNow ? HVN::highlight() : HVN::surface2();
        look.iconTint = look.isNow ? HVN::onHighlight() : b.period.isClass ? HVN::highlight() : HVN::muted();
        look.hasConnector = r.connector != nullptr;
        if (look.hasConnector) look.connector = look.isPast ? HVN::highlight().opacity(0.7) : HVN::line();

        const qreal o = look.opacity;
        r.icon->set(look.symbol, look.iconFill, look.iconTint, o);
        if (r.connector) r.connector->setFill(look.connector.opacity(o));
        r.title->setText(look.title);
        QFont titleFont = textFont(TextStyle::body, look.isNow ? QFont::Bold : QFont::Medium);
        // The weight changes only when a block becomes current or stops being so; other ticks
        // leave the font alone.
        if (r.title->font() != titleFont) r.title->setFont(titleFont);
        r.title->setColor(HVN::ink().opacity(o));
        r.detail->setText(look.detail);
        r.detail->setColor(HVN::muted().opacity(o));
        r.now->setVisible(look.isNow);
        m_looks.append(look);
    }
}

// Replaces an instant passed to refresh() before the widget was shown, so a caller that wants a
// fixed time has to pass it after showing.
void DayTimeline::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    refresh(Clock::now());
}

} // namespace CalendarKit
