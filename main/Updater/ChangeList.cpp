/*
 * Builds the rows once, in the constructor, from a small table that pairs each title with its
 * symbol, text and colour. The titles of the rows actually built are recorded, and that record is
 * what the accessors answer from.
 */
#include "main/Updater/ChangeList.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace ThemeKit;

namespace Halvenor {

namespace {

// The row's tag: symbol and title together, in a 70 px column.
class ChangeTag : public QWidget {
public:
    ChangeTag(const QString &title, const QString &symbol, HVNColor color, QWidget *parent)
        : QWidget(parent) {
        setFixedWidth(70);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        const QFont font = HVNFont::sans(10, QFont::Bold);
        auto *icon = new QLabel(this);
        const qreal side = SymbolTable::sideFor(10);
        // The pixmap is drawn here with the colour and pixel ratio that hold at construction,
        // while the title's Label is given the colour object itself.
        icon->setPixmap(
            SymbolTable::pixmap(symbol, color.resolve(this), side, devicePixelRatioF(), QFont::Bold));
        // Rounded up so that a fractional side doesn't clip the symbol: 12.5 would give 13.
        icon->setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        row->addWidget(new Label(title, font, color, this), 0, Qt::AlignVCenter);
        row->addStretch();
    }
};

} // namespace

ChangeList::ChangeList(const QString &fixed, const QString &added, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The order of this table is the order on screen and in rows().
    const struct {
        QString title, symbol, text;
        HVNColor color;
    } rows[] = {
        {QStringLiteral("Fixed"), QStringLiteral("wrench.and.screwdriver.fill"), fixed,
         HVN::dynamic(0xFF9500, 0xFF9F0A)},
        {QStringLiteral("Added"), QStringLiteral("sparkles"), added, HVN::accent()},
    };
    for (const auto &r : rows) {
        // Skipped before anything is recorded or created, so an empty text leaves neither a title
        // nor a gap.
        if (r.text.isEmpty()) continue;
        m_rows << r.title;
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        // Top alignment keeps the tag beside the first line when the text wraps.
        line->addWidget(new ChangeTag(r.title, r.symbol, r.color, this), 0, Qt::AlignTop);
        auto *text = new Label(r.text, HVNFont::sans(12), HVN::ink(), this);
        text->setWordWrap(true);
        // Gives "change-fixed" and "change-added", so each text can be found by name.
        text->setObjectName(QStringLiteral("change-") + r.title.toLower());
        line->addWidget(text, 1, Qt::AlignTop);
        column->addLayout(line);
    }
}

} // namespace Halvenor
