/*
 * The other resolve overloads lead to the one taking a bool, which runs the stored provider anew
 * at each call.
 */
#include "ThemeKit/HVNColor.h"

#include "ThemeKit/HVN.h"

#include <QApplication>
#include <QWidget>

namespace ThemeKit {

HVNColor::HVNColor(Provider provider)
    : m_provider(std::move(provider)) {}

QColor HVNColor::resolve(bool dark) const {
    return m_provider ? m_provider(dark) : QColor(Qt::transparent);
}

QColor HVNColor::resolve(const QPalette &palette) const {
    return resolve(HVN::isDark(palette));
}

QColor HVNColor::resolve(const QWidget *widget) const {
    return widget ? resolve(widget->palette()) : current();
}

QColor HVNColor::current() const {
    return resolve(QApplication::palette());
}

HVNColor HVNColor::opacity(qreal opacity) const {
    Provider base = m_provider;
    return HVNColor([base, opacity](bool dark) {
        QColor c = base ? base(dark) : QColor(Qt::transparent);
        c.setAlphaF(c.alphaF() * qBound(0.0, opacity, 1.0));
        return c;
    });
}

} // namespace ThemeKit
