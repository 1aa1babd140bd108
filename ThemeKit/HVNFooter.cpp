/*
 * Places its children by hand, without a layout of its own. arrange() does all the arithmetic:
 * called to measure, it only returns a height; called from resizeEvent(), it also moves the
 * children, so the height promised to a parent and the real placement agree. wideWidth() gives the
 * preferred width and also decides whether notice and links share a row. It reads both widgets, so
 * they have to exist before anything is measured, while the wordmark's parts exist together or not
 * at all.
 */
#include "ThemeKit/HVNFooter.h"

#include "ThemeKit/FooterLink.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/Label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ThemeKit {

namespace {
constexpr int kTop = 16, kWordmarkGap = 18, kWideSpacing = 20, kMinSpacer = 12, kNarrowSpacing = 8;
constexpr int kMarkSize = 54, kMarkGap = 16;
constexpr qreal kWordSize = 52;
} // namespace

HVNFooter::HVNFooter(bool wordmark, QWidget *parent)
    : QWidget(parent) {
    if (wordmark) {
        m_wordmark = new QWidget(this);
        m_wordmark->setObjectName(QStringLiteral("wordmark"));
        m_mark = new HVNLogo(HVNLogoKind::Mark, kMarkSize, m_wordmark);
        QFont f = HVNFont::sans(kWordSize);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -2);
        m_word = new Label(QStringLiteral("Halvenor"), f, HVN::ink().opacity(0.9), m_wordmark);
    }
    m_notice = new Label(notice(), HVNFont::mono(10.5), HVN::muted(), this);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setUpperCase(true);

    m_links = new QWidget(this);
    m_links->setObjectName(QStringLiteral("links"));
    auto *row = new QHBoxLayout(m_links);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    const QString base = QStringLiteral(HVN_SITE_BASE);
    row->addWidget(new FooterLink(QStringLiteral("Terms of Service"), base + QStringLiteral("/terms")), 0,
                   Qt::AlignVCenter);
    row->addWidget(new FooterLink(QStringLiteral("Privacy Policy"), base + QStringLiteral("/privacy")), 0,
                   Qt::AlignVCenter);
    row->addWidget(new FooterLink(QStringLiteral("Licenses"), base + QStringLiteral("/licenses")), 0,
                   Qt::AlignVCenter);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height follows from the width, since a narrow footer stacks its links under the notice.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString HVNFooter::notice() {
    return QStringLiteral("© 2026 Halvenor. All rights reserved.");
}

// The least width for a single row: a notice of 300 and links of 250 need 300 + 20 + 12 + 20 + 250
// = 602.
int HVNFooter::wideWidth() const {
    return m_notice->sizeHint().width() + kWideSpacing + kMinSpacer + kWideSpacing +
           m_links->sizeHint().width();
}

// `y` runs down from the top margin, past each row. Without `apply` neither the children nor
// m_wide may change, as heightForWidth() calls this from a const method.
int HVNFooter::arrange(int width, bool apply) {
    int y = kTop;
    if (m_wordmark) {
        // The word shrinks to fit, down to half its size.
        QFont f = m_word->font();
        // Measured at full size, not at the label's current one: the scale is a share of
        // kWordSize, so measuring a word that had already shrunk would give a wrong scale.
        HVNFont::setPixelSize(f, kWordSize);
        const qreal natural = QFontMetricsF(f).horizontalAdvance(m_word->fullText());
        const qreal room = std::max(0, width - kMarkSize - kMarkGap);
        // A word 200 wide with room for 150 scales to 0.75, so 39 pixels; with room for 80 it
        // stops at 0.5, so 26 pixels.
        const qreal scale = natural > 0 ? std::clamp(room / natural, 0.5, 1.0) : 1.0;
        HVNFont::setPixelSize(f, kWordSize * scale);
        if (apply && f != m_word->font()) m_word->setFont(f);
        const QSize word = QSize(int(std::ceil(QFontMetricsF(f).horizontalAdvance(m_word->fullText()))) + 2,
                                 int(std::ceil(QFontMetricsF(f).height())));
        const int rowHeight = std::max(kMarkSize, word.height());
        if (apply) {
            m_wordmark->setGeometry(0, y, width, rowHeight);
            m_mark->move(0, (rowHeight - m_mark->height()) / 2);
            // Once the word has stopped shrinking it may be wider than the room beside the mark,
            // so its label is cut to that room, and to 0 when there is none.
            m_word->setGeometry(kMarkSize + kMarkGap, (rowHeight - word.height()) / 2,
                                std::min(word.width(), std::max(0, width - kMarkSize - kMarkGap)),
                                word.height());
        }
        y += rowHeight + kWordmarkGap;
    }
    const QSize notice = m_notice->sizeHint();
    const QSize links = m_links->sizeHint();
    // The exact width counts as wide, so the footer at its sizeHint() has one row.
    const bool wide = width >= wideWidth();
    if (wide) {
        const int rowHeight = std::max(notice.height(), links.height());
        if (apply) {
            m_notice->setGeometry(0, y + (rowHeight - notice.height()) / 2, notice.width(), notice.height());
            m_links->setGeometry(width - links.width(), y + (rowHeight - links.height()) / 2, links.width(),
                                 links.height());
        }
        y += rowHeight;
    } else {
        if (apply) {
            m_notice->setGeometry(0, y, std::min(notice.width(), width), notice.height());
            m_links->setGeometry(0, y + notice.height() + kNarrowSpacing, links.width(), links.height());
        }
        // With a notice 14 high and links 16 high and no wordmark, the narrow form takes 16 + 14 +
        // 8 + 16 = 54, the wide one 16 + 16 = 32.
        y += notice.height() + kNarrowSpacing + links.height();
    }
    // Set only when placing, so isWide() tells of the layout on show and not of a width a parent
    // merely asked about.
    if (apply) m_wide = wide;
    return y;
}

int HVNFooter::heightForWidth(int width) const {
    return const_cast<HVNFooter *>(this)->arrange(width, false);
}

QSize HVNFooter::sizeHint() const {
    const int w = wideWidth();
    return {w, heightForWidth(w)};
}

QSize HVNFooter::minimumSizeHint() const {
    // In the narrow form the notice is cut to the width but the links are not, so the links' full
    // width is a lower limit.
    const int w = std::max(m_notice->minimumSizeHint().width(), m_links->sizeHint().width());
    return {w, heightForWidth(w)};
}

void HVNFooter::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

void HVNFooter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), HVN::line().resolve(this));
}

} // namespace ThemeKit
