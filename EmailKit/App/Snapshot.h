#pragma once
// The mail tool's snapshot mode: fourteen of its screens, filled with demo data, written as PNG
// files into a folder. The caller gives it a store on a scratch folder (the demo data replaces
// whatever that store holds) and runs it with the desktop services sandboxed.
#include <QString>

namespace EmailKit {

class Mailroom;

namespace Snapshot {

// The shots' file names, in order, without ".png".
QStringList names();
// Renders every shot; a shot whose file can't be written is skipped. Main thread; prints nothing.
void run(Mailroom &room, const QString &dir);

} // namespace Snapshot

} // namespace EmailKit
