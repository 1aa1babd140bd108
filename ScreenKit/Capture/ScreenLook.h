#pragma once
#include "ScreenKit/Capture/Found.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>
#include <optional>

namespace ScreenKit {

// One whole look at the screen, kept while the user chats about it.
struct ScreenLook {
    QImage image; // at pixel size; null once packed
    QString appName;
    QString windowTitle;
    std::optional<QImage> appIcon; // none when there was no app
    bool whole = false;
    QStringList lines;  // in reading order
    QList<Found> found; // in the order Reader::found gives
    // Once packed: the picture as a chat sends it (ClaudeChat::jpeg at its default side) and a small
    // copy for the look row.
    QByteArray jpeg;
    QImage preview;

    // The size of the preview, and of the look row's scaled copy: its thumbnail at twice its size.
    static QSize previewSize() { return QSize(86, 52) * 2; }
    // Keeps the picture only as its JPEG and a preview: at pixel size it would hold some 8 MiB of a
    // full HD screen for as long as the look is shown. Nothing changes when no JPEG can be made.
    void pack();
    // The JPEG of the picture a chat sends with its first question; nullopt without a picture.
    std::optional<QByteArray> pictureJpeg() const;
    // What the look row shows: the picture, or its preview once packed.
    QImage shown() const { return image.isNull() ? preview : image; }

    // The lines, one per line.
    QString text() const;
    // Runs of non-white-space characters over all lines.
    int wordCount() const;
    // What the picture shows, for the prompts.
    QString place() const;
};

} // namespace ScreenKit
