#pragma once
// The panel's fill. X11 has no blur behind windows, so the panel is a nearly opaque window colour;
// `solid` (set by the snapshot mode before it renders) makes it fully opaque.
#include <QPainterPath>

class QPainter;
class QWidget;

namespace ScreenKit::PanelBackground {

inline bool solid = false;
void paint(QPainter &painter, const QPainterPath &shape, const QWidget *widget);

} // namespace ScreenKit::PanelBackground
