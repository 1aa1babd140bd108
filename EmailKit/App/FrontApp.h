#pragma once
// An application that came to the front: its process, its name and its icon, as the window
// manager tells them about its active window.
#include <QImage>
#include <QString>

namespace EmailKit {

struct FrontApp {
    qint64 pid = 0; // 0 when the window does not say
    QString name;   // the window's class (WM_CLASS), else its title
    QImage icon;    // from _NET_WM_ICON; null when it has none
    bool operator==(const FrontApp &other) const {
        return pid == other.pid && name == other.name && icon == other.icon;
    }
};

} // namespace EmailKit
