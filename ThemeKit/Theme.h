#pragma once
// The one look of the app: the chosen appearance and accent, stored in the user defaults, and
// apply(), which puts the palette, font and style on the whole application.
//
// Typical use: Theme::shared().apply() once at launch (before any window shows), then
// hvnTheme(window) on the root of every window, panel and snapshot.
#include "ThemeKit/HVNColor.h"
#include "ThemeKit/ThemeAccent.h"
#include "ThemeKit/ThemeAppearance.h"

#include <QObject>
#include <optional>

class QWidget;

namespace ThemeKit {

class Theme : public QObject {
    Q_OBJECT
public:
    static constexpr const char *appearanceKey = "hvnAppearance";
    static constexpr const char *accentKey = "hvnAccent";

    // Reads the stored choice (anything unrecognised: dark, lime); writes nothing.
    explicit Theme(QObject *parent = nullptr);
    // Created on first use, lives for the process.
    static Theme &shared();

    ThemeAppearance appearance() const { return m_appearance; }
    // Stores the raw value under "hvnAppearance", then apply(). An equal value does nothing.
    void setAppearance(ThemeAppearance appearance);

    ThemeAccent accent() const { return m_accent; }
    // Stores the raw value under "hvnAccent" and makes it current(); repaints themed windows.
    void setAccent(ThemeAccent accent);

    // The accent the dynamic accent colours draw with (starts lime).
    static ThemeAccent current();
    static void setCurrent(ThemeAccent accent);

    HVNColor controlColor() const;
    HVNColor highlightColor() const;

    // Registers the font, then gives the application the palette of the effective appearance,
    // the default font HVNFont::sans(13) and HVNStyle (Fusion, which draws from the palette), and
    // has a screen reader read our pickers by their names (Accessibility::install).
    void apply();
    // The appearance apply() puts on: System follows the desktop's colour scheme.
    bool effectiveDark() const;

signals:
    void appearanceChanged(ThemeKit::ThemeAppearance appearance);
    void accentChanged(ThemeKit::ThemeAccent accent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installPalette();
    void followSystemLater();
    bool platformPrefersDark() const;

    ThemeAppearance m_appearance = ThemeAppearance::Dark;
    ThemeAccent m_accent = ThemeAccent::Lime;
    bool m_applied = false;
    bool m_refreshQueued = false;
    // The platform theme's own light or dark, while known (see platformPrefersDark).
    mutable std::optional<bool> m_platformDark;
};

// The root theme of a window, panel or snapshot: the default font HVNFont::sans(13) (unless the
// root has its own), and repainting when the accent changes. `appearance` Dark or Light pins the
// root to that appearance (its palette); System (the default) follows the application.
void hvnTheme(QWidget *root, ThemeAppearance appearance = ThemeAppearance::System);

} // namespace ThemeKit
