#pragma once
// The notch button's blob: a slanted notch on the left that fits the tab's, rounded on the right.
#include <QPainterPath>
#include <QRectF>

namespace ThemeKit {

struct NotchBlob {
    QPainterPath path(const QRectF &rect) const;
};

} // namespace ThemeKit
