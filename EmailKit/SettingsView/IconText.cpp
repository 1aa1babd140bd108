/*
 * Sets a symbol beside a wrapping label and, when asked, paints a tinted rounded box behind them.
 * The caller's text is kept as given, while the label receives either that text or its markup
 * form, so changes have to go through setText() for the two to agree.
 */
#include "EmailKit/SettingsView/IconText.h"

#include "EmailKit/Screens/OnScreenView.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>
#include <QPainter>

namespace EmailKit {

IconText::IconText(const QString &symbol, const QString &text, const QFont &font,
                   const ThemeKit::HVNColor &colour, QWidget *parent, bool rich)
    : QWidget(parent)
    , m_rich(rich) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_symbol = new ThemeKit::SymbolView(symbol, ThemeKit::HVNFont::pixelSizeOf(font), colour, this);
    // Top alignment keeps the symbol by the first line when the text wraps.
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    m_label = new ThemeKit::Label(QString(), font, colour, this);
    m_label->setWordWrap(true);
    m_label->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_label, 1);
    setText(text);
}

QString IconText::symbol() const {
    return m_symbol->name();
}

// With rich on, "**Now**" reaches the label as markup, while text() still returns "**Now**".
void IconText::setText(const QString &text) {
    m_text = text;
    m_label->setText(m_rich ? OnScreenView::boldMarkup(text) : text);
}

void IconText::setSymbol(const QString &symbol) {
    m_symbol->setName(symbol);
}

// Overrides a colour given by setSymbolColour(), so a symbol that should differ is coloured after
// this call.
void IconText::setColour(const ThemeKit::HVNColor &colour) {
    m_symbol->setColor(colour);
    m_label->setColor(colour);
}

void IconText::setSymbolColour(const ThemeKit::HVNColor &colour) {
    m_symbol->setColor(colour);
}

void IconText::setBoxed(bool boxed) {
    m_boxed = boxed;
    const int pad = boxed ? 10 : 0;
    // The inset is real layout margin, so the wrapping width and the height follow the box.
    layout()->setContentsMargins(pad, pad, pad, pad);
    update();
}

void IconText::paintEvent(QPaintEvent *) {
    if (!m_boxed) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint, so the box follows a change of look.
    QColor fill = ThemeKit::HVN::accent().resolve(this);
    fill.setAlphaF(0.08);
    p.fillPath(ThemeKit::continuousRoundedRect(QRectF(rect()), 8), fill);
}

} // namespace EmailKit
