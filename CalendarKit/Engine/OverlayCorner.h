#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace CalendarKit {

// The screen corner the floating class bar sits in.
enum class OverlayCorner { topLeft, topRight, bottomLeft, bottomRight };

QString toString(OverlayCorner corner);
std::optional<OverlayCorner> overlayCornerFromString(QStringView text);
QString label(OverlayCorner corner);
QList<OverlayCorner> allOverlayCorners();

} // namespace CalendarKit
