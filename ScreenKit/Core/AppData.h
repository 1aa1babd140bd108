#pragma once
#include "ScreenKit/Core/Settings.h"
#include "ScreenKit/Core/Todo.h"

#include <QJsonValue>
#include <QList>

namespace ScreenKit {

// The root record of the screen tool's data file; AppData() is the default data.
struct AppData {
    Settings settings;
    QList<Todo> todos; // in stored order

    bool operator==(const AppData &) const = default;

    // The result of reading: the data, and whether the to-do list was there but did not read.
    struct Read;
    // The root must be an object (else Platform::DecodingError). The settings read tolerantly; the
    // to-do list reads as a whole, and one unreadable to-do makes it read as empty.
    static Read fromJson(const QJsonValue &v);
};

struct AppData::Read {
    AppData data;
    bool todosUnreadable = false;
};

QJsonValue toJson(const AppData &data);

} // namespace ScreenKit
