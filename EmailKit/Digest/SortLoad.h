#pragma once
#include "EmailKit/Digest/SortRow.h"

#include <QList>
#include <QStringList>

namespace EmailKit {

// What one sort-and-clean load found. An empty list is a clean inbox only when problems is empty
// too: an inbox that could not be read has nothing to sort either.
struct SortLoad {
    QList<SortRow> rows;
    // One line per personal account that could not be read ("address: reason", as problem() has
    // it), or the one reason there was no inbox to read (no account, or none personal).
    QStringList problems;

    bool operator==(const SortLoad &) const = default;
};

} // namespace EmailKit
