/*
 * Builds the hub's first page once, in its constructor, as a single scrolling column, and
 * afterwards changes nothing but the card grid. The constructor makes the cards without placing
 * them; reflow() puts them into the grid and moves them whenever the number of columns that fit
 * changes. Resizing and showing the page both lead to reflow(), which remembers the last count so
 * that most resize steps cost nothing. The links go out through Site, and the update button calls
 * the hub's hook.
 */
#include "main/Hub/HomePage.h"

#include "ThemeKit/Card.h"
#include "ThemeKit/Eyebrow.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNFooter.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/Label.h"
#include "main/Hub/Hub.h"
#include "main/Hub/PlainTextButton.h"
#include "main/Hub/Site.h"
#include "main/Hub/ToolCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace ThemeKit;

namespace Halvenor {

namespace {

// At full width there is room for (1000 + 16) / (260 + 16) = 3 columns, one for each of the three
// cards.
constexpr int minColumn = 260;
constexpr int gap = 16;
constexpr int inset = 36;
constexpr int maxContent = 1000;

} // namespace

HomePage::HomePage(Hub &hub, QWidget *parent)
    : QScrollArea(parent)
    , m_hub(hub) {
    // The page scrolls with the wheel; Tab goes to its controls, not to the page itself.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so a narrower window leads to fewer columns instead
    // of content cut off at the side, where no scroll bar would reach it.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    // The limit includes the margins on both sides: 1000 + 2 * 36 = 1072, which leaves 1000 for
    // the cards. reflow() uses the same sum, so the two must change together.
    content->setMaximumWidth(maxContent + 2 * inset);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(inset, inset, inset, inset);
    col->setSpacing(28);

    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(28);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(16);
    intro->addWidget(new Eyebrow(QStringLiteral("Halvenor"), content), 0, Qt::AlignLeft);
    QFont headFont = HVNFont::sans(46);
    headFont.setLetterSpacing(QFont::AbsoluteSpacing, -1.4);
    auto *headline =
        new Label(QStringLiteral("Simple apps that save you time."), headFont, HVN::ink(), content);
    headline->setWordWrap(true);
    intro->addWidget(headline);
    QFont subFont = HVNFont::sans(18);
    subFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    auto *sub =
        new Label(QStringLiteral("Your school day, your email, and whatever’s on your screen, in one place. "
                                 "Free, with no account needed."),
                  subFont, HVN::muted(), content);
    sub->setWordWrap(true);
    intro->addWidget(sub);
    intro->addSpacing(4);
    auto *links = new QHBoxLayout;
    links->setSpacing(12);
    auto *visit = new HVNButtonStyle(QStringLiteral("Visit ") + Site::host() + QStringLiteral(" ↗"), content);
    visit->setToolTip(QStringLiteral("Open the Halvenor website"));
    connect(visit, &QAbstractButton::clicked, this, [] { Site::open(); });
    links->addWidget(visit);
    auto *help = new PlainTextButton(QStringLiteral("Get help"), HVN::ink().opacity(0.75), 11, {}, content);
    help->setFocusPolicy(Qt::StrongFocus);
    connect(help, &QAbstractButton::clicked, this, [] { Site::open(Site::contact); });
    links->addWidget(help);
    links->addStretch();
    intro->addLayout(links);
    header->addLayout(intro, 1);
    header->addWidget(new HVNLogo(HVNLogoKind::Tile, 132, content), 0, Qt::AlignVCenter);
    col->addLayout(header);

    // Tool cards.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(gap);
    m_grid->setVerticalSpacing(gap);
    // This order is the order of the cards on the page, since reflow() places them by their index
    // in m_cards. They are children of the content widget already, but have no place in the grid
    // until reflow() runs.
    for (HubPage page : {HubPage::calendar, HubPage::email, HubPage::screen}) {
        auto *card = new ToolCard(m_hub, page, content);
        card->setObjectName(id(page));
        m_cards << card;
    }
    col->addLayout(m_grid);

    // Version card.
    auto *version = new QWidget;
    auto *row = new QHBoxLayout(version);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(new Eyebrow(QStringLiteral("Version ") + Hub::version(), version), 0, Qt::AlignLeft);
    auto *never = new Label(QStringLiteral("Updates never install by themselves. Check whenever you like."),
                            HVNFont::sans(13), HVN::muted(), version);
    never->setWordWrap(true);
    text->addWidget(never);
    row->addLayout(text, 1);
    m_updates = new HVNButtonStyle(QStringLiteral("Check for Updates…"), version);
    // Read once, when the page is built, so the hook must be set before that;
    // HubDelegate::launch() does so well before it makes the window. The click tests the hook
    // again, because calling an empty std::function throws.
    m_updates->setEnabled(bool(m_hub.checkForUpdates));
    connect(m_updates, &QAbstractButton::clicked, this, [this] {
        if (m_hub.checkForUpdates) m_hub.checkForUpdates();
    });
    row->addWidget(m_updates);
    col->addWidget(hvnCard(version, 18, 20));

    // Footer.
    col->addSpacing(24);
    col->addWidget(new HVNFooter(true, content));
    col->addStretch();

    setWidget(content);
    // m_columns is still 0 here and the count for three cards is at least 1, so this first call
    // does place them.
    reflow();
}

// n columns need n * 260 + (n - 1) * 16 points. Adding one gap to the width lets every column
// count as 276: 535 gives 551 / 276 = 1, and 536 gives 552 / 276 = 2. A width too small for one
// card, even a negative one, still gives 1.
int HomePage::columnsFor(int width) {
    return qMax(1, (width + gap) / (minColumn + gap));
}

void HomePage::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    reflow();
}

void HomePage::showEvent(QShowEvent *event) {
    QScrollArea::showEvent(event);
    // The window may have changed size while another page showed: the cards are laid out for the
    // width there is now, and the grid again from scratch (laid out while hidden, it keeps rows
    // squeezed for a height the page no longer has).
    reflow();
    // Needed even after reflow(), which returns early when the column count is unchanged and then
    // leaves the grid's cached sizes as they were.
    m_grid->invalidate();
}

void HomePage::reflow() {
    // The width the cards really get: a viewport of 700 gives 700 - 72 = 628 and so 2 columns,
    // while anything from 1072 up gives 1000 and 3.
    const int width = qMin(viewport()->width(), maxContent + 2 * inset) - 2 * inset;
    // More columns than cards would leave empty ones that take a share of the width.
    const int columns = qMin<int>(columnsFor(width), m_cards.size());
    if (columns == m_columns) return;
    m_columns = columns;
    // Taking a card out of the layout doesn't delete it; it stays a child of the content widget
    // and is added again below.
    for (ToolCard *card : m_cards)
        m_grid->removeWidget(card);
    // A grid layout keeps its column count when it is emptied. Going from 3 columns to 2, the
    // third would keep its stretch and hold a third of the width empty.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    // Fills row by row: with 2 columns, the card at index 2 goes to row 1, column 0.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
}

} // namespace Halvenor
