#pragma once
// The hub's snapshot mode: its pages, its window on three pages and its pop-up on both tabs as
// PNG files in a folder, with a placement verdict for the pop-up, reported on standard output.
#include <QString>

namespace Halvenor::HubSnapshots {

void run(const QString &dir);
void menuShots(const QString &dir);

} // namespace Halvenor::HubSnapshots
