/*
 * Gives a capsule button its compact look once, at construction, and leaves title and icon to
 * set(), which can be called again to relabel it.
 */
#include "ScreenKit/Screens/SmallButton.h"

#include "ThemeKit/HVN.h"

namespace ScreenKit {

SmallButton::SmallButton(const QString &title, const QString &icon, QWidget *parent)
    : CapsuleButton(parent) {
    setLabelFont(11.5, QFont::Medium);
    setPadding(9, 4);
    setFill(ThemeKit::HVN::ink().opacity(0.06));
    setForeground(ThemeKit::HVN::muted());
    set(title, icon);
}

void SmallButton::set(const QString &title, const QString &icon) {
    setText(title);
    setSymbol(icon);
}

} // namespace ScreenKit
