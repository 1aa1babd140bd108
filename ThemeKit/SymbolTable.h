#pragma once
// The app's system-symbol names ("calendar", "gearshape", "checkmark.circle.fill", …) mapped to
// bundled SVG pictures (Tabler Icons, MIT), drawn in any colour.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace ThemeKit::SymbolTable {

bool has(const QString &name);
QStringList names();
// The bundled picture's resource path, or empty for an unknown name.
QString file(const QString &name);
// The symbol in `color`, `side` device-independent pixels square at `dpr`; a heavier weight draws
// thicker strokes. Null for an unknown name.
QPixmap pixmap(const QString &name, const QColor &color, qreal side, qreal dpr = 1.0,
               QFont::Weight weight = QFont::Medium);
// The symbol as an icon of any size in `color` (dimmed when disabled).
QIcon icon(const QString &name, const QColor &color, QFont::Weight weight = QFont::Medium);
// The picture side that matches text of a font size (symbols run a little larger than letters).
qreal sideFor(qreal fontSize);

} // namespace ThemeKit::SymbolTable
