#pragma once
// One entry of the window list, as the window server describes it. Every entry may be missing.
#include <QRectF>
#include <QString>
#include <optional>

namespace Platform {

struct WindowInfo {
    std::optional<qint64> pid;     // the owning process
    std::optional<int> layer;      // 0 for ordinary windows; kept-above, panels, docks and menus elsewhere
    std::optional<QRectF> bounds;  // in points (device pixels over the device pixel ratio)
    std::optional<quint32> number; // the X window id
    QString title;
    bool operator==(const WindowInfo &) const = default;
};

} // namespace Platform
