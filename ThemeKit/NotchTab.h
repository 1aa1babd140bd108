#pragma once
// The notch button's tab: rounded on the left, a slanted notch on the right.
#include <QPainterPath>
#include <QRectF>

namespace ThemeKit {

struct NotchTab {
    QPainterPath path(const QRectF &rect) const;
};

} // namespace ThemeKit
