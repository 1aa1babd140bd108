#pragma once
// A running application as the tools remember it: its process and the name to show.
#include <QImage>
#include <QString>
#include <optional>

namespace Platform {

struct RunningApp {
    qint64 pid = 0;
    QString name; // empty when the application gives none
    QImage icon;  // the window's own icon (_NET_WM_ICON), null when it has none
    bool operator==(const RunningApp &) const = default;

    // The application of the active window (_NET_ACTIVE_WINDOW); nullopt without a window manager
    // that names one, or when that window tells no process.
    static std::optional<RunningApp> frontmost();
    // The application that owns a window.
    static std::optional<RunningApp> ofWindow(quint32 window);
    static qint64 ownPid();
};

} // namespace Platform
