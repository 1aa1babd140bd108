/*
 * Sorts recognised pieces from top to bottom, cuts that sequence into rows, then sorts each row by
 * left edge and joins its texts into one line. The row step compares a piece only with the latest
 * row, so it relies on the vertical sort before it.
 */
#include "Platform/ReadingOrder.h"

#include <algorithm>
#include <cmath>

namespace Platform::ReadingOrder {

QStringList order(const QList<RecognizedPiece> &pieces) {
    QList<RecognizedPiece> sorted = pieces;
    // y grows upwards, so the larger mid-height comes first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RecognizedPiece &a, const RecognizedPiece &b) {
        return a.box.center().y() > b.box.center().y();
    });

    QList<QList<RecognizedPiece>> rows;
    for (const RecognizedPiece &p : sorted) {
        if (!rows.isEmpty()) {
            const RecognizedPiece &first = rows.last().first();
            // Boxes 0.05 and 0.04 high give a limit of 0.024: mid-heights 0.50 and 0.48 share a
            // row, 0.50 and 0.47 don't. Measuring from the row's first piece keeps a slanting run
            // of pieces from drawing the row ever further down.
            const double limit = 0.6 * std::min(first.box.height(), p.box.height());
            if (std::abs(first.box.center().y() - p.box.center().y()) < limit) {
                rows.last().append(p);
                continue;
            }
        }
        rows.append({p});
    }

    QStringList lines;
    lines.reserve(rows.size());
    for (QList<RecognizedPiece> &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const RecognizedPiece &a, const RecognizedPiece &b) {
            return a.box.left() < b.box.left();
        });
        QStringList texts;
        for (const RecognizedPiece &p : row)
            texts.append(p.text);
        lines.append(texts.join(QStringLiteral("   ")));
    }
    return lines;
}

} // namespace Platform::ReadingOrder
