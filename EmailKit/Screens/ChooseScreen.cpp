/*
 * Builds the widget for choosing a reply to one mail and fills it from the CardView. The
 * constructor creates both variants, with and without ready replies; refresh() then copies the
 * current item out of the card and shows one of them. Clicks and typing go to the card
 * (setChoice(), setOther(), skip() and so on), and its values show here at the next refresh(). A
 * choice is one index: the replies count from 0, and "Other" takes the index after the last reply.
 * reading() and firstChoice() go by which variant is visible, so they describe the current mail
 * only after a refresh().
 */
#include "EmailKit/Screens/ChooseScreen.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardFooter.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/OptionRow.h"
#include "EmailKit/Screens/ReadingBlock.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/HVNFont.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

// Strips spaces and tabs from both ends and nothing else: " \tyes " gives "yes", and a text of
// blanks alone gives an empty string. A line break isn't a blank here, so it stays and counts as
// text.
QString trimmedOfBlanks(const QString &text) {
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    // Stops at start, so for a text of blanks alone the two ends meet and the length below is 0,
    // not negative.
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QHBoxLayout *buttonRow(QWidget *first, QWidget *second) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The stretch comes first and takes the spare width, which pushes both buttons to the trailing
    // edge.
    row->addStretch(1);
    row->addWidget(first, 0, Qt::AlignVCenter);
    row->addWidget(second, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// The button handlers keep a reference to the card, not a copy, so the card has to exist for as
// long as this screen can be clicked.
ChooseScreen::ChooseScreen(CardView &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new CardHeader(
        card.screenHelper(), std::nullopt, [&card] { card.closeCard(); }, this);
    column->addWidget(m_header);

    // Who wrote and about what, one stop to go back to when the announcement was missed.
    m_mail = new ReadingBlock(this);
    // The number before the parent is the line limit: one line for the sender, two for the
    // subject, and 0, no limit, for the summary, which therefore shows in full.
    m_sender = new LineText(ThemeKit::HVNFont::sans(12), C::muted(), 1, m_mail);
    m_mail->column()->addWidget(m_sender);

    m_subject = new LineText(ThemeKit::HVNFont::sans(14, QFont::DemiBold), Qt::white, 2, m_mail);
    m_mail->column()->addWidget(m_subject);
    m_mail->column()->addSpacing(4);

    m_summary = new LineText(ThemeKit::HVNFont::sans(13), C::hex(0xBDBDBD), 0, m_mail);
    m_mail->column()->addWidget(m_summary);
    column->addWidget(m_mail);
    column->addSpacing(12);

    // Without replies.
    m_noReply = new QWidget(this);
    {
        auto *part = new QVBoxLayout(m_noReply);
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(0);
        auto *none = new LineText(ThemeKit::HVNFont::sans(13), C::muted(), 0, m_noReply);
        none->setText(tr("No reply needed."));
        part->addWidget(none);
        part->addSpacing(12);
        m_archive = new CardButton(tr("Archive"), false, m_noReply);
        m_next = new CardButton(tr("Next"), true, m_noReply);
        part->addLayout(buttonRow(m_archive, m_next));
        connect(m_archive, &QAbstractButton::clicked, this, [&card] { card.archive(); });
        connect(m_next, &QAbstractButton::clicked, this, [&card] { card.skip(); });
    }
    column->addWidget(m_noReply);

    // With replies.
    m_replies = new QWidget(this);
    {
        auto *part = new QVBoxLayout(m_replies);
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(0);
        auto *ask = new LineText(ThemeKit::HVNFont::sans(13, QFont::DemiBold), C::text(), 0, m_replies);
        ask->setText(tr("How do you want to reply?"));
        part->addWidget(ask);
        part->addSpacing(8);

        m_optionBox = new QWidget(m_replies);
        // Names the group with the question itself, so that the visible text and the accessible
        // name can't drift apart.
        m_optionBox->setAccessibleName(ask->text());
        auto *options = new QVBoxLayout(m_optionBox);
        options->setContentsMargins(0, 0, 0, 0);
        options->setSpacing(6);
        CardField::Look look;
        m_otherField = new CardField(look, tr("Type your own reply…"));
        m_otherField->editor()->setAccessibleName(tr("Your own reply"));
        m_otherRow = new OptionRow(tr("Other"), std::nullopt, m_otherField, m_optionBox);
        // "Other" is the only row until rebuildOptions() inserts the replies above it, so it stays
        // last in the layout.
        options->addWidget(m_otherRow);
        part->addWidget(m_optionBox);
        part->addSpacing(12);

        m_skip = new CardButton(tr("Skip"), false, m_replies);
        m_previewSend = new CardButton(tr("Preview & Send"), true, m_replies);
        part->addLayout(buttonRow(m_skip, m_previewSend));
        connect(m_skip, &QAbstractButton::clicked, this, [&card] { card.skip(); });
        connect(m_previewSend, &QAbstractButton::clicked, this, [&card] { card.previewAndSend(); });

        // With three replies the indexes 0 to 2 are theirs and "Other" is 3. The count is read at
        // the time of the call, not captured, because the number of replies differs from mail to
        // mail.
        auto chooseOther = [&card] {
            const auto item = card.currentItem();
            if (!item) return;
            card.setChoice(int(item->analysis.replies.size()));
        };
        connect(m_otherRow, &OptionRow::tapped, this, [this, chooseOther] {
            chooseOther();
            // A tap on the row goes on into the editor, so the reply can be typed without a second
            // click.
            m_otherField->editor()->setFocus(Qt::MouseFocusReason);
        });
        // click() does nothing on a disabled button, so confirming "Other" while its text is blank
        // sends nothing on; refresh() has disabled the button then.
        connect(m_otherRow, &OptionRow::confirmed, m_previewSend, &QAbstractButton::click);
        // Clicking or typing into the field chooses "Other" too; Tab passing through it on the way to
        // "Preview & Send" leaves the reply that was chosen.
        connect(m_otherField, &CardField::pressed, this, chooseOther);
        // The text first: choosing shows the field again with the text the card holds.
        connect(m_otherField, &CardField::textEdited, this, [&card, chooseOther](const QString &text) {
            card.setOther(text);
            chooseOther();
        });
    }
    column->addWidget(m_replies);

    m_footer = new CardFooter([&card] { card.openSettings(); }, this);
    column->addWidget(m_footer);
}

// Makes the option rows match the replies. Called by refresh() only with at least one reply, so
// the first call always gets past the early return and creates m_optionKeys.
void ChooseScreen::rebuildOptions(const QList<Reply> &replies) {
    // refresh() may run for a mere change of choice or text; keeping the rows when the replies are
    // equal keeps the keyboard focus that may be on one of them.
    if (replies == m_shownReplies && m_options.size() == replies.size()) return;
    m_shownReplies = replies;
    // Deleting a widget also takes it out of its layout, so only "Other" is left in the box before
    // the new rows go in.
    qDeleteAll(m_options);
    m_options.clear();
    auto *options = static_cast<QVBoxLayout *>(m_optionBox->layout());
    for (int i = 0; i < replies.size(); ++i) {
        auto *row =
            new OptionRow(replies[i].label, CardView::firstLine(replies[i].text), nullptr, m_optionBox);
        // Drawn as the label and one line; read whole.
        row->setAccessibleName(replies[i].label + QStringLiteral(": ") + replies[i].text.simplified());
        // Position i puts the replies in order ahead of "Other": with two replies they sit at 0
        // and 1, and "Other" moves to 2.
        options->insertWidget(i, row);
        // Now, not a turn later as the layout would: the keyboard may go to it at once.
        row->show();
        // The captured index stays right because a changed list of replies replaces the rows along
        // with their connections.
        connect(row, &OptionRow::tapped, this, [this, i] { m_card.setChoice(i); });
        connect(row, &OptionRow::confirmed, m_previewSend, &QAbstractButton::click);
        m_options.append(row);
    }
    // The replies, then "Other": one set of options to the keyboard.
    delete m_optionKeys;
    // The group is made anew with the rows, since the old one was filled with rows that are now
    // deleted.
    m_optionKeys = new ThemeKit::OptionGroup(ThemeKit::OptionGroup::Kind::options, m_optionBox);
    m_optionKeys->setBox(m_optionBox);
    for (OptionRow *row : std::as_const(m_options))
        m_optionKeys->add(row);
    // Added last so that the group's order matches both the layout and the choice indexes.
    m_optionKeys->add(m_otherRow);
}

QString ChooseScreen::reading() const {
    // isVisibleTo(this) asks whether the part would show once this screen does, so the answer is
    // right even while the screen itself is still hidden.
    return ReadingBlock::sentences(
        {m_header->right().value_or(QString()), m_mail->reading(),
         m_replies->isVisibleTo(this) ? tr("How do you want to reply?") : tr("No reply needed.")});
}

QWidget *ChooseScreen::firstChoice() const {
    // Until the first mail with replies there is no option group; the "Other" row stands in.
    if (m_replies->isVisibleTo(this)) return m_optionKeys ? m_optionKeys->stop() : m_otherRow;
    return m_archive->isEnabled() ? m_archive : m_next;
}

void ChooseScreen::refresh() {
    const auto item = m_card.currentItem();
    // Without a current item the widgets keep what they showed last.
    if (!item) return;
    const MailMessage &m = item->message;
    const Analysis &a = item->analysis;
    m_header->setRight(m_card.counterText());
    m_sender->setText(m.fromName + QStringLiteral(" · ") + CardView::capitalized(a.category));
    m_subject->setText(m.subject);
    m_summary->setText(a.summary);
    // Put together from the labels, so it has to come after their texts are set, or it would read
    // out the previous mail.
    m_mail->setReading(ReadingBlock::sentences({m_sender->text(), m_subject->text(), m_summary->text()}));

    const bool none = a.replies.isEmpty();
    m_noReply->setVisible(none);
    m_replies->setVisible(!none);
    // A second archive while one runs is refused: the button waits with its spinner.
    m_archive->setBusy(m_card.isWorking());
    m_archive->setEnabled(!m_card.isWorking());

    if (!none) {
        // Has to come before the selection below, which runs over m_options and takes each row's
        // position as its choice index.
        rebuildOptions(a.replies);
        for (int i = 0; i < m_options.size(); ++i)
            m_options[i]->setSelected(m_card.choice() == i);
        const int otherIndex = int(a.replies.size());
        m_otherRow->setSelected(m_card.choice() == otherIndex);
        m_otherField->setText(m_card.other());
        // A blank text blocks sending only while "Other" is chosen: with two replies, choice 2 and
        // the text "  " disable the button, and choice 0 with the same text leaves it enabled.
        const bool otherEmpty = m_card.choice() == otherIndex && trimmedOfBlanks(m_card.other()).isEmpty();
        m_previewSend->setEnabled(!otherEmpty);
    }
    m_footer->show(m_card.note(), m_card.sourceText(item));
}

} // namespace EmailKit
