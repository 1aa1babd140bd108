#pragma once
// The key under the month grid: a swatch and a label for each kind of day (stronger than the cell
// fills, so they read at their small size) and the orange dot of homework due.
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace CalendarKit {

class Legend : public QWidget {
    Q_OBJECT
public:
    explicit Legend(QWidget *parent = nullptr);

    // A 14 by 10 swatch of the colour beside the label.
    static QWidget *key(const ThemeKit::HVNColor &color, const QString &label, QWidget *parent);

    // The labels in order, the homework mark's last.
    QStringList labels() const;
};

} // namespace CalendarKit
