#pragma once
// What an update stopped half-way leaves beside the app folder, dealt with at the next start: an
// app folder that is missing while a whole backup of it ("<app>.updating-<pid>" of an install
// script that is gone) lies beside it is put back; then backups of finished or dead scripts and
// hidden unpack folders (".<app>-update-…") are removed. Nothing is removed while the app folder
// is missing.
#include <QString>

namespace Halvenor::Leftovers {

void tidy(const QString &appFolder);

} // namespace Halvenor::Leftovers
