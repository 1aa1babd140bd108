/*
 * Draws one block as a coloured bar, a title with an optional subtitle, and its times. The
 * constructor builds the child widgets once, and set() then replaces the block and both marks
 * together, so a row can be reused for later refreshes. The tint behind the running block is
 * painted by the row itself, beneath its children.
 */
#include "CalendarKit/Screens/BlockListRow.h"

#include "CalendarKit/Screens/ColorBar.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/DigitsLabel.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
constexpr qreal kDimmed = 0.45;
}

BlockListRow::BlockListRow(const Block &block, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_block(block)
    , m_compact(compact) {
    auto *row = new QHBoxLayout(this);
    const int v = compact ? 3 : 6;
    row->setContentsMargins(10, v, 10, v);
    row->setSpacing(12);
    m_bar = new ColorBar(4, 2, HVN::accent(), this);
    row->addWidget(m_bar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = new Label(QString(), textFont(TextStyle::body), HVN::ink(), this);
    // The full list (a day's detail, a narrow pane) has the height for a second line, so a long
    // title wraps there rather than being cut short by the times beside it.
    if (compact)
        m_title->setElideMode(Qt::ElideRight);
    else
        m_title->setWordWrap(true);
    texts->addWidget(m_title);
    m_subtitle = new Label(QString(), textFont(TextStyle::caption), HVN::muted(), this);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_range = new DigitsLabel(textFont(TextStyle::callout), HVN::muted(), this);
    row->addWidget(m_range);
    set(block, false, false);
}

// Judged against this row, not the screen, so a row in a hidden window still reports its subtitle;
// a compact row gives an empty string even when its block has one.
QString BlockListRow::subtitleShown() const {
    return m_subtitle->isVisibleTo(this) ? m_subtitle->fullText() : QString();
}

QString BlockListRow::rangeShown() const {
    return m_range->text();
}

void BlockListRow::set(const Block &block, bool current, bool dimmed) {
    m_block = block;
    m_current = current;
    m_dimmed = dimmed;
    // One factor fades the bar, the texts and the times alike; 1 leaves the colours at their usual
    // strength.
    const qreal o = dimmed ? kDimmed : 1;
    m_bar->setFill((block.period.isClass ? HVN::accent() : HVN::muted().opacity(0.5)).opacity(o));
    m_title->setText(block.title());
    const QFont titleFont = textFont(TextStyle::body, current ? QFont::Bold : QFont::Normal);
    // set() runs for each row at each refresh, so the font is replaced only when it differs, as
    // when the block starts or ends and the weight changes.
    if (m_title->font() != titleFont) m_title->setFont(titleFont);
    m_title->setColor(HVN::ink().opacity(o));
    const auto sub = block.subtitle();
    m_subtitle->setText(sub.value_or(QString()));
    // A block without a subtitle hides the label, so the layout gives it no height.
    m_subtitle->setVisible(!m_compact && sub.has_value());
    m_subtitle->setColor(HVN::muted().opacity(o));
    m_range->setText(block.period.range());
    m_range->setColor(HVN::muted().opacity(o));
    update();
}

void BlockListRow::paintEvent(QPaintEvent *) {
    if (!m_current) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A row both current and dimmed gets a tint of 0.14 × 0.45 = 0.063.
    p.fillPath(continuousRoundedRect(rect(), 8),
               HVN::accent().opacity(m_dimmed ? 0.14 * kDimmed : 0.14).resolve(this));
}

} // namespace CalendarKit
