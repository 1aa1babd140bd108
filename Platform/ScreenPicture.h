#pragma once
#include <QImage>
#include <QString>

namespace Platform {

// One picture of the screen: a window's (with its title) or a whole display's.
struct ScreenPicture {
    QImage image; // device pixels
    QString title;
    bool whole = false;
};

} // namespace Platform
