// Whatever lies in the screen tool's data.json reads as the tool reads it at start-up (the
// settings key by key, the to-do list as a whole) without a crash or a sanitizer report, and what
// it reads survives the save that follows: written as the tool writes it, it reads back the same.
#include "ScreenKit/Core/Storage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace ScreenKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Storage::Loaded first =
        Storage::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // A file set aside keeps nothing of its to-do list.
    if (first.unreadable && !first.data.todos.isEmpty()) __builtin_trap();
    const QByteArray saved = QJsonDocument(toJson(first.data).toObject()).toJson(QJsonDocument::Indented);
    const Storage::Loaded again = Storage::parse(saved);
    if (again.unreadable || !(again.data == first.data)) __builtin_trap();
    return 0;
}
