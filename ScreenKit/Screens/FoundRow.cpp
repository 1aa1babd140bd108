/*
 * Offers what was found in the current look as a line of buttons. On lookChanged, refresh() throws
 * the old line away and builds a new one, with label() and help() supplying each button's text and
 * tooltip. A click passes the item to the assistant's use().
 */
#include "ScreenKit/Screens/FoundRow.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/CapsuleButton.h"
#include "ThemeKit/HVN.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace ScreenKit {

FoundRow::FoundRow(Assistant *a, QWidget *parent)
    : QWidget(parent)
    , m_a(a) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(a, &Assistant::lookChanged, this, &FoundRow::refresh);
    refresh();
}

QString FoundRow::label(const Found &item) {
    switch (item.kind) {
    case Found::Kind::Phone:
        return item.text + QStringLiteral(" (copy)");
    case Found::Kind::Date:
        return QStringLiteral("Remind me · ") + item.text;
    case Found::Kind::Link:
    case Found::Kind::Email:
        break;
    }
    return item.text;
}

QString FoundRow::help(const Found &item) {
    switch (item.kind) {
    case Found::Kind::Link:
        // A link without a parsed address falls back to the text that was found.
        return QStringLiteral("Open ") + (item.url ? item.url->toString(QUrl::FullyEncoded) : item.text);
    case Found::Kind::Email:
        return QStringLiteral("Write an email to ") + item.text;
    case Found::Kind::Phone:
        return QStringLiteral("Copy this phone number");
    case Found::Kind::Date:
        break;
    }
    return QStringLiteral("Add “") + item.line + QStringLiteral("” to your to-dos with a reminder");
}

void FoundRow::refresh() {
    // A press on an item can change the look: its button goes only after the press is handled.
    if (m_row) {
        // Hidden at once because the deletion waits for the event loop; until then the old line
        // would show beside the new one.
        m_row->hide();
        m_row->deleteLater();
        // Cleared before the early return below, so the next refresh doesn't touch a widget that
        // is already gone.
        m_row = nullptr;
    }
    const bool any = m_a->look() && !m_a->look()->found.isEmpty();
    setVisible(any);
    if (!any) return;

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(26);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    Assistant *a = m_a;
    for (const Found &item : m_a->look()->found) {
        auto *button = new CapsuleButton(content);
        button->setText(label(item));
        button->setSymbol(item.icon());
        button->setLabelFont(11.5, QFont::Normal);
        button->setPadding(9, 5);
        button->setFill(ThemeKit::HVN::ink().opacity(0.06));
        button->setForeground(ThemeKit::HVN::ink());
        button->setToolTip(help(item));
        // The item is captured by value: use() may replace the look, and a reference into its list
        // would then dangle.
        connect(button, &QAbstractButton::clicked, this, [a, item] { a->use(item); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Takes the spare width, so a few buttons stay together at the left instead of spreading out.
    row->addStretch(1);
    scroll->setWidget(content);
    m_row = scroll;
    layout()->addWidget(scroll);
}

} // namespace ScreenKit
