/*
 * Fills the given shape with the theme's background colour, resolved for the widget, at 0.97
 * opacity unless solid.
 */
#include "ScreenKit/Screens/PanelBackground.h"

#include "ThemeKit/HVN.h"

#include <QPainter>

namespace ScreenKit::PanelBackground {

void paint(QPainter &painter, const QPainterPath &shape, const QWidget *widget) {
    painter.fillPath(shape, ThemeKit::HVN::bg().opacity(solid ? 1 : 0.97).resolve(widget));
}

} // namespace ScreenKit::PanelBackground
