/*
 * Sets up a parentless tool window; closing it does not delete it, so whoever creates it must do
 * that.
 */
#include "ThemeKit/Dropdown/DropdownPanel.h"

namespace ThemeKit {

DropdownPanel::DropdownPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("HVNDropdownPanel"));
}

} // namespace ThemeKit
