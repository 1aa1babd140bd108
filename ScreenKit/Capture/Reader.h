#pragma once
// Lines of text off a screen picture, and the links, addresses, phone numbers and dates in them.
#include "Platform/DetectedItem.h"
#include "Platform/RecognizedPiece.h"
#include "ScreenKit/Capture/Found.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QStringList>

namespace ScreenKit::Reader {

// Recognition runs on the thread pool; never fails, no lines when nothing was read.
QCoro::Task<QStringList> lines(QImage image);
QStringList order(const QList<Platform::RecognizedPiece> &pieces);

// At most 3 dates (from an hour ago to 120 days ahead), 3 links, 2 addresses and 1 phone number, in that
// order; each text (ignoring case) counts once per call. Links are http and https only, addresses bare.
QList<Found> found(const QStringList &lines, const QDateTime &now = QDateTime::currentDateTime());
// A date match's date: the end of a range when the text starts with due, by, until, till or before.
std::optional<QDateTime> when(const Platform::DetectedItem &match, const QString &text);
// The first date in the text from a day ago to 365 days ahead.
std::optional<QDateTime> firstDate(const QString &text, const QDateTime &now = QDateTime::currentDateTime());

} // namespace ScreenKit::Reader
