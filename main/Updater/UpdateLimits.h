#pragma once
// How much the updater takes from the network and from an archive, and for how long. A feed is a
// few hundred bytes; a release of the app folder is tens of megabytes. Everything beyond these
// bounds is refused, so a dripping server or an archive bomb ends instead of eating the machine.
#include <QtGlobal>

namespace Halvenor {

struct UpdateLimits {
    qint64 feedBytes = 64 * 1024;
    int feedMs = 30 * 1000;
    qint64 downloadBytes = qint64(512) * 1024 * 1024;
    // A whole app folder over a slow school connection.
    int downloadMs = 30 * 60 * 1000;
    qint64 unpackBytes = qint64(2) * 1024 * 1024 * 1024;
    int unpackEntries = 50000;
};

} // namespace Halvenor
