/*
 * Builds a header and two alternative parts, the welcome and the caught-up one, and hands button
 * clicks to the card. refresh() shows one part, depending on whether the store has accounts, and
 * fills in the caught-up texts. firstChoice() and reading() go by the part that is showing and by
 * its label texts, so refresh() has to run before them.
 */
#include "EmailKit/Screens/AllDoneScreen.h"

#include "EmailKit/Digest/Day.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/ReadingBlock.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVNFont.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

// The leading stretch takes the spare width and so pushes both buttons to the right edge.
QHBoxLayout *buttonRow(QWidget *first, QWidget *second) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(first, 0, Qt::AlignVCenter);
    row->addWidget(second, 0, Qt::AlignVCenter);
    return row;
}

LineText *title(const QString &text, QWidget *parent) {
    auto *t = new LineText(ThemeKit::HVNFont::sans(14, QFont::DemiBold), Qt::white, 0, parent);
    t->setText(text);
    return t;
}

} // namespace

AllDoneScreen::AllDoneScreen(CardView &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new CardHeader(
        card.screenHelper(), std::nullopt, [&card] { card.closeCard(); }, this);
    column->addWidget(m_header);

    m_welcome = new QWidget(this);
    {
        auto *part = new QVBoxLayout(m_welcome);
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(0);
        part->addWidget(title(tr("Welcome to Inkwren"), m_welcome));
        part->addSpacing(4);
        // Kept in a member because reading() takes the sentence back from the label.
        auto *text = m_welcomeText =
            new LineText(ThemeKit::HVNFont::sans(13), C::hex(0xBDBDBD), 0, m_welcome);
        text->setText(
            tr("Add your personal email (Gmail, iCloud Mail or Yahoo) to get a daily summary with replies "
               "ready to send. School email isn’t supported here: use On screen to answer any email you "
               "have open."));
        part->addWidget(text);
        part->addSpacing(12);
        m_useOnScreen = new CardButton(tr("Use On screen"), false, m_welcome);
        m_addEmail = new CardButton(tr("Add personal email"), true, m_welcome);
        part->addLayout(buttonRow(m_useOnScreen, m_addEmail));
        // With this screen as context, Qt drops the connection when the screen is destroyed. The
        // lambda holds the card by reference, so the card must outlive the screen.
        connect(m_useOnScreen, &QAbstractButton::clicked, this, [&card] { card.useOnScreen(); });
        connect(m_addEmail, &QAbstractButton::clicked, this, [&card] { card.openSettings(); });
    }
    column->addWidget(m_welcome);

    m_caughtUp = new QWidget(this);
    {
        auto *part = new QVBoxLayout(m_caughtUp);
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(0);
        part->addWidget(title(tr("You’re all caught up"), m_caughtUp));
        part->addSpacing(4);
        m_sentence = new LineText(ThemeKit::HVNFont::sans(13), C::hex(0xBDBDBD), 0, m_caughtUp);
        part->addWidget(m_sentence);
        part->addSpacing(12);
        m_sort = new CardButton(tr("Sort inbox"), false, m_caughtUp);
        m_check = new CardButton(tr("Check now"), true, m_caughtUp);
        part->addLayout(buttonRow(m_sort, m_check));
        connect(m_sort, &QAbstractButton::clicked, this, [&card] { card.openSort(); });
        connect(m_check, &QAbstractButton::clicked, this, [&card] { card.checkNow(); });
        // The gap above the problem text is this box's own top margin, so hiding the box removes
        // the gap together with the text.
        m_problemBox = new QWidget(m_caughtUp);
        auto *problemPad = new QVBoxLayout(m_problemBox);
        problemPad->setContentsMargins(0, 10, 0, 0);
        m_problem = new LineText(ThemeKit::HVNFont::sans(11.5), C::red(), 0, m_problemBox);
        problemPad->addWidget(m_problem);
        part->addWidget(m_problemBox);
    }
    column->addWidget(m_caughtUp);
}

// Without a digest the sentence names the summary time: 930 minutes after midnight is half past
// three in the afternoon. With one, it goes by the count of other mail.
QString AllDoneScreen::caughtUpSentence(const CardView &card) {
    const AppData &data = card.room().data();
    if (!data.digest)
        return tr("Your daily summary shows up at %1. You can also check now.")
            .arg(Day::clock(data.settings.summaryMinutes));
    const int others = data.digest->otherCount;
    // A count of 1 gives "1 other email came in", 5 gives "5 other emails came in", and 0 falls
    // through to the last sentence.
    if (others != 0)
        return QString::number(others) + (others == 1 ? tr(" other email") : tr(" other emails")) +
               tr(" came in (newsletters, updates, and things that don’t need you).");
    return tr("Nothing else needs you today.");
}

// isVisibleTo() tells whether the part would show if this screen did, so the answer holds while
// the screen itself is still hidden; isVisible() would be false then.
QWidget *AllDoneScreen::firstChoice() const {
    return m_welcome->isVisibleTo(this) ? m_useOnScreen : m_sort;
}

void AllDoneScreen::refresh() {
    const bool welcome = m_card.room().data().accounts.isEmpty();
    m_welcome->setVisible(welcome);
    m_caughtUp->setVisible(!welcome);
    // The caught-up texts are left stale here, since their part is hidden; the first refresh with
    // an account fills them.
    if (welcome) return;
    m_sentence->setText(caughtUpSentence(m_card));
    const auto &problem = m_card.room().problem();
    m_problemBox->setVisible(problem.has_value());
    // No problem means an empty text, so an earlier one does not linger in the hidden label.
    m_problem->setText(problem.value_or(QString()));
    ThemeKit::Accessibility::sayStatus(m_problem, problem.value_or(QString()));
}

// Reads the sentence from the label, so it matches what is shown. The problem text is not
// included.
QString AllDoneScreen::reading() const {
    if (m_welcome->isVisibleTo(this))
        return ReadingBlock::sentences({tr("Welcome to Inkwren"), m_welcomeText->text()});
    return ReadingBlock::sentences({tr("You’re all caught up"), m_sentence->text()});
}

} // namespace EmailKit
