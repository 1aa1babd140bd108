/*
 * Lays out a header above a row with a spinner and a text. The constructor leaves the text empty;
 * refresh() copies the store's progress into it, so it has to be called whenever that changes.
 */
#include "EmailKit/Screens/BusyScreen.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/Spinner.h"
#include "ThemeKit/HVNFont.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace EmailKit {

BusyScreen::BusyScreen(CardView &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new CardHeader(
        card.screenHelper(), std::nullopt, [&card] { card.closeCard(); }, this);
    column->addWidget(m_header);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 18, 0, 18);
    row->setSpacing(10);
    row->addWidget(new Spinner(16, C::muted(), this), 0, Qt::AlignVCenter);
    m_text = new LineText(ThemeKit::HVNFont::sans(13), C::muted(), 0, this);
    // Stretch 1 gives the text the width the spinner leaves.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    column->addLayout(row);
}

// When the store is not busy there is no progress value, and the text becomes empty.
void BusyScreen::refresh() {
    m_text->setText(m_card.room().busy().value_or(QString()));
}

} // namespace EmailKit
