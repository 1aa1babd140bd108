#pragma once
#include <QImage>
#include <QString>

namespace ScreenKit {

// One picture the assistant reads: the app's front window, or the whole display under the pointer.
struct Shot {
    QImage image;  // at pixel size
    QString app;   // the app's name; "your computer" when there is no app or it has no name
    QString title; // the window's title; always empty for a whole-display picture
    bool whole = false;
};

} // namespace ScreenKit
