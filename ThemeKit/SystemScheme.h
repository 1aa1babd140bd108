#pragma once
// The desktop's light/dark preference, read from the XDG desktop portal's "color-scheme"
// setting (GNOME 42+, KDE Plasma 5.24+ and others publish it) and followed while it changes.
#include <QDBusMessage>
#include <QObject>
#include <optional>

namespace ThemeKit {

class SystemScheme : public QObject {
    Q_OBJECT
public:
    static SystemScheme &shared();

    // true = prefers dark, false = prefers light; nullopt when there is no portal or it states
    // no preference. Never waits more than half a second, and never starts a portal.
    std::optional<bool> prefersDark();

signals:
    void changed();

private slots:
    void onSettingChanged(const QDBusMessage &message);

private:
    SystemScheme();
    std::optional<bool> read();

    bool m_read = false;
    std::optional<bool> m_value;
};

} // namespace ThemeKit
