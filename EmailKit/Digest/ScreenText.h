#pragma once
// The words on the mail tool's picture, in reading order, and the picture as JPEG for a model.
#include "Platform/RecognizedPiece.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QStringList>
#include <optional>

namespace EmailKit::ScreenText {

// Recognition runs on the thread pool; never fails, no lines when nothing was read.
QCoro::Task<QStringList> lines(QImage image);
QStringList order(const QList<Platform::RecognizedPiece> &pieces);
// At most maxSide on the longer side, transparent parts white, quality 82; nullopt when it can't be made.
std::optional<QByteArray> jpeg(const QImage &image, int maxSide = 2000);

} // namespace EmailKit::ScreenText
