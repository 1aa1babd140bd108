/*
 * Lays out the reply's preview once, then fills it from the card each time refresh runs. The card
 * holds the state: typing goes to it through setDraft, the buttons call its back and send, and
 * refresh reads the draft, the working flag and the note back into the widgets. The spoken text is
 * put together from the labels, so it is right only after a refresh.
 */
#include "EmailKit/Screens/PreviewScreen.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardFooter.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/LineText.h"
#include "ThemeKit/HVNFont.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace EmailKit {

// The card is kept by reference, here and in the callbacks below, so it must outlive this screen.
PreviewScreen::PreviewScreen(CardView &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new CardHeader(
        card.screenHelper(), tr("Preview"), [&card] { card.closeCard(); }, this);
    column->addWidget(m_header);

    m_to = new LineText(ThemeKit::HVNFont::sans(12), C::text(), 1, this);
    m_to->setPrefix(tr("To: "), C::muted());
    column->addWidget(m_to);
    m_subject = new LineText(ThemeKit::HVNFont::sans(12), C::text(), 1, this);
    m_subject->setPrefix(tr("Subject: "), C::muted());
    column->addWidget(m_subject);
    column->addSpacing(4 + 8);

    CardField::Look look;
    look.padX = 6;
    look.padY = 6;
    look.fixedHeight = 170;
    look.focusOutline = false;
    m_editor = new CardField(look, QString(), this);
    m_editor->editor()->setAccessibleName(tr("Your reply"));
    column->addWidget(m_editor);
    // Each edit goes straight to the card; otherwise the next refresh would put the older draft
    // back over what was typed.
    connect(m_editor, &CardField::textEdited, this, [&card](const QString &text) { card.setDraft(text); });
    column->addSpacing(8);

    m_hint = new LineText(ThemeKit::HVNFont::sans(11.5), C::muted(), 0, this);
    m_hint->setText(tr("You can edit the reply before sending."));
    column->addWidget(m_hint);
    column->addSpacing(10);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    m_back = new CardButton(tr("Back"), false, this);
    m_send = new CardButton(tr("Send"), true, this);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    column->addLayout(row);
    connect(m_back, &QAbstractButton::clicked, this, [&card] { card.back(); });
    connect(m_send, &QAbstractButton::clicked, this, [&card] { card.send(); });

    m_footer = new CardFooter([&card] { card.openSettings(); }, this);
    column->addWidget(m_footer);
}

QString PreviewScreen::reading() const {
    // All three values go in with one call to arg, so a subject that itself contains "%3" is shown
    // as it is. Chained calls would replace it with the hint.
    return tr("Preview. To: %1. Subject: %2. %3").arg(m_to->text(), m_subject->text(), m_hint->text());
}

void PreviewScreen::refresh() {
    const auto item = m_card.currentItem();
    // With no current item the widgets keep what they last showed.
    if (!item) return;
    const MailMessage &m = item->message;
    // A From whose only address hid in an encoded word has none: its name may look like one, so
    // it isn't shown as where the reply goes.
    const bool addressed = !m.replyTo.trimmed().isEmpty();
    m_to->setText(addressed ? m.fromName + QStringLiteral(" <") + m.replyTo + QStringLiteral(">")
                            : tr("no address to answer"));
    // Follows the same test as the address line and the Send button, so the hint explains why Send
    // is off when there is no address.
    m_hint->setText(addressed ? tr("You can edit the reply before sending.")
                              : tr("This email gives no address to answer, so the reply can’t be sent."));
    m_subject->setText(CardView::replySubject(m.subject));
    m_editor->setText(m_card.draft());
    m_send->setBusy(m_card.isWorking());
    // Sending needs an address, no work under way and a draft with more than white space: a draft
    // of only spaces or line breaks keeps Send off.
    const bool canSend = addressed && !m_card.isWorking() && !m_card.draft().trimmed().isEmpty();
    // Sending from the keyboard: the keyboard waits in the reply, not on the footer Qt would give it.
    if (!canSend && m_card.isWorking() && m_send->hasFocus())
        m_editor->editor()->setFocus(Qt::OtherFocusReason);
    // Disabled only after the focus has moved: Qt passes the keyboard to another widget as soon as
    // the one holding it is disabled.
    m_send->setEnabled(canSend);
    m_footer->show(m_card.note(), m_card.sourceText(item));
}

} // namespace EmailKit
