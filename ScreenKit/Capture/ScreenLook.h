#pragma once
#include "ScreenKit/Capture/Found.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <optional>

namespace ScreenKit {

// One whole look at the screen, kept while the user chats about it.
struct ScreenLook {
    QImage image;
    QString appName;
    QString windowTitle;
    std::optional<QImage> appIcon; // none when there was no app
    bool whole = false;
    QStringList lines;  // in reading order
    QList<Found> found; // in the order Reader::found gives

    // The lines, one per line.
    QString text() const;
    // Runs of non-white-space characters over all lines.
    int wordCount() const;
    // What the picture shows, for the prompts.
    QString place() const;
};

} // namespace ScreenKit
