#pragma once
// Renders a widget to a PNG file. Used by the snapshot modes under QT_QPA_PLATFORM=offscreen;
// works on any platform, as nothing is shown on screen.
#include <QSizeF>
#include <QString>

class QWidget;

namespace ThemeKit::HVNSnapshot {

// The widget laid out at `size` on the window background, with the root theme, after 0.45 s of
// event loop (timers, queued work and layout run meanwhile), as a PNG of floor(size × scale)
// pixels. `scale` ≤ 0 takes the primary screen's pixel ratio. A top-level widget is shown
// without appearing on screen and hidden again; a child widget is resized for the shot and its
// geometry put back. Nothing is written when the picture or the file can't be made (a missing
// folder included); returns whether the file was written.
bool save(QWidget *view, const QSizeF &size, const QString &path, qreal scale = 0);

// The widget as it is now, at its window's pixel ratio, or 2 when it has never been shown. No
// event loop runs.
bool save(QWidget *view, const QString &path);

} // namespace ThemeKit::HVNSnapshot
