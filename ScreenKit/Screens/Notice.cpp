/*
 * Lays out an icon and a wrapping, selectable text side by side on a filled box. One tint serves
 * both the icon at full strength and the box at a tenth of it, while the text keeps the ink
 * colour.
 */
#include "ScreenKit/Screens/Notice.h"

#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>

namespace ScreenKit {

ThemeKit::HVNColor Notice::orange() {
    return ThemeKit::HVNColor(
        [](bool dark) { return dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00); });
}

Notice::Notice(const QString &icon, const QString &text, const ThemeKit::HVNColor &tint, QWidget *parent)
    : FilledBox(10, (tint.isValid() ? tint : orange()).opacity(0.1), parent) {
    // Chosen again as in the initialiser above, because the base class is built before this local
    // exists; the two choices must match.
    const ThemeKit::HVNColor color = tint.isValid() ? tint : orange();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto *symbol = new ThemeKit::SymbolView(icon, 13, color, this);
    row->addWidget(symbol, 0, Qt::AlignTop);
    m_text = new TextLine(text, 12.5, QFont::Normal, ThemeKit::HVN::ink(), this);
    m_text->setWrapping();
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1, Qt::AlignTop);
}

QString Notice::text() const {
    return m_text->text();
}

} // namespace ScreenKit
