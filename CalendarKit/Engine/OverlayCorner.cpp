/*
 * Maps each screen corner to its stored text and its label, and back from the stored text. Parsing
 * tries every corner in allOverlayCorners() against toString(), so a corner missing from that list
 * can be written but not read.
 */
#include "CalendarKit/Engine/OverlayCorner.h"

namespace CalendarKit {

QString toString(OverlayCorner corner) {
    switch (corner) {
    case OverlayCorner::topLeft:
        return QStringLiteral("topLeft");
    case OverlayCorner::topRight:
        return QStringLiteral("topRight");
    case OverlayCorner::bottomLeft:
        return QStringLiteral("bottomLeft");
    case OverlayCorner::bottomRight:
        return QStringLiteral("bottomRight");
    }
    return {};
}

// Matches the stored text exactly; the label "Top left" or an empty string gives nullopt.
std::optional<OverlayCorner> overlayCornerFromString(QStringView text) {
    for (OverlayCorner c : allOverlayCorners())
        if (text == toString(c)) return c;
    return std::nullopt;
}

QString label(OverlayCorner corner) {
    switch (corner) {
    case OverlayCorner::topLeft:
        return QStringLiteral("Top left");
    case OverlayCorner::topRight:
        return QStringLiteral("Top right");
    case OverlayCorner::bottomLeft:
        return QStringLiteral("Bottom left");
    case OverlayCorner::bottomRight:
        return QStringLiteral("Bottom right");
    }
    return {};
}

// Also fixes the order in which callers get the corners: top row first, left before right.
QList<OverlayCorner> allOverlayCorners() {
    return {OverlayCorner::topLeft, OverlayCorner::topRight, OverlayCorner::bottomLeft,
            OverlayCorner::bottomRight};
}

} // namespace CalendarKit
