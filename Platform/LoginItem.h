#pragma once
// Whether Halvenor opens when the user logs in: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/com.halvenor.Halvenor.desktop (~/.config/autostart by default), which
// every freedesktop session (GNOME, KDE, Xfce…) starts at login. One entry for the whole app: the hub's
// and the tools' switches all change the same one. With the sandbox on, a flag in memory stands in.
#include <QString>
#include <optional>

namespace Platform::LoginItem {

QString desktopFilePath();

// The entry is there and not switched off by the session's own settings (Hidden=true, or GNOME's
// X-GNOME-Autostart-enabled=false).
bool isOn();

// Writes or removes the entry. Success gives nullopt; a failure gives what went wrong (for logs: the
// tools show their own sentence). program: what the entry starts; empty means this executable (the
// AppImage, when running from one).
std::optional<QString> set(bool on, const QString &program = {});

// The Exec value that starts the program with no arguments, quoted as the desktop entry format wants.
QString execLine(const QString &program);

} // namespace Platform::LoginItem
