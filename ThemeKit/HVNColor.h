#pragma once
// A palette colour that is resolved each time it is drawn, against the light or dark appearance of
// whatever draws it, so a colour taken before a change of accent or appearance draws the new one.
#include <QColor>
#include <functional>

class QPalette;
class QWidget;

namespace ThemeKit {

class HVNColor {
public:
    using Provider = std::function<QColor(bool dark)>;

    HVNColor() = default;
    explicit HVNColor(Provider provider);

    bool isValid() const { return bool(m_provider); }
    QColor resolve(bool dark) const;
    // Against the appearance the palette shows (see HVN::isDark).
    QColor resolve(const QPalette &palette) const;
    // Against the widget's own palette, so a widget forced light or dark draws so.
    QColor resolve(const QWidget *widget) const;
    // Against the application's palette.
    QColor current() const;
    // The same colour at an opacity (0 to 1), multiplied into its alpha.
    HVNColor opacity(qreal opacity) const;

private:
    Provider m_provider;
};

} // namespace ThemeKit
