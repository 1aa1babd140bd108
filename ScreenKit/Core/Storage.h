#pragma once
// The screen tool's one data file, data.json, in the folder GT_DATA_DIR names (whatever its value),
// else <user data location>/Glintara. Written whole and atomically, pretty-printed with sorted keys.
#include "ScreenKit/Core/AppData.h"

#include <QByteArray>
#include <QString>

namespace ScreenKit::Storage {

// Computed at each use; nothing is created.
QString dir();
QString file();

// What a read found.
struct Loaded {
    AppData data;
    // The file was there but did not read whole (not JSON, not an object, or a to-do list that does
    // not read): the caller sets it aside before its first save replaces it.
    bool unreadable = false;
};
Loaded read();
// What the bytes of a data file read as (read() once the file is there).
Loaded parse(const QByteArray &bytes);
// The stored data; AppData() when the file is missing or does not read. Never writes.
AppData load();

// Writes the data, creating the folder first. A failure is told to the student
// (Platform::SaveNotice); the caller keeps the data and the next save tries again.
void save(const AppData &data);
// Renames the file beside itself ("data.json.unreadable-yyyyMMdd-HHmmss") so that a file we could
// not read is kept for its owner; false (and told as a failed save) when a file is there and could
// not be moved.
bool setAside();

} // namespace ScreenKit::Storage
