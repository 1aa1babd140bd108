#include "ScreenKit/Screens/IconButton.h"

#include "ThemeKit/HVN.h"

namespace ScreenKit {

IconButton::IconButton(const QString &icon, const QString &help, QWidget *parent)
    : CapsuleButton(parent) {
    setSymbol(icon);
    setLabelFont(13, QFont::Medium);
    setFixedShape(28, 28);
    setForeground(ThemeKit::HVN::muted());
    setHoverFill(ThemeKit::HVN::ink().opacity(0.09));
    setToolTip(help);
    // A screen reader reads the name, and the help (with its key, "Close (Esc)") as the description.
    setAccessibleName(help.section(QStringLiteral(" ("), 0, 0));
}

} // namespace ScreenKit
