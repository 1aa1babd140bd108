/*
 * Builds one tile per quick action and sends its prompt to the Assistant on a click. The
 * Assistant's look state switches the whole grid on and off.
 */
#include "ScreenKit/Screens/ActionGrid.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Screens/ActionTile.h"

#include <QGridLayout>

namespace ScreenKit {

ActionGrid::ActionGrid(Assistant *a, QWidget *parent)
    : QWidget(parent) {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QList<QuickAction> &all = QuickAction::all();
    for (int i = 0; i < all.size(); ++i) {
        auto *tile = new ActionTile(all[i], this);
        // Copied into the handler, which runs long after this loop; the Assistant is held as a
        // bare pointer and must outlive the clicks.
        const QuickAction action = all[i];
        connect(tile, &QAbstractButton::clicked, this, [a, action] { a->ask(action.prompt, action.title); });
        // Index 4 lands in row 1, column 1.
        grid->addWidget(tile, i / 3, i % 3);
        m_tiles.append(tile);
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    // Off only while the first look is taken; a repeated look keeps the last one shown and usable.
    const auto enable = [this, a] { setEnabled(!(a->looking() && !a->look())); };
    connect(a, &Assistant::lookingChanged, this, enable);
    connect(a, &Assistant::lookChanged, this, enable);
    // The signals report later changes; this call sets the starting state.
    enable();
}

} // namespace ScreenKit
