#pragma once
// The reading order both tools give recognised lines: rows from the top, pieces left to right.
#include "Platform/RecognizedPiece.h"

#include <QList>
#include <QStringList>

namespace Platform::ReadingOrder {

// Groups pieces into rows (a piece joins the row when its mid-height lies within 0.6 of the smaller box
// height of the row's first piece), rows from the top, each row's texts joined by three blanks.
QStringList order(const QList<RecognizedPiece> &pieces);

} // namespace Platform::ReadingOrder
