#pragma once
// The outcome of a download or an unpack: a file on disk, or the sentence that says what failed.
#include "main/Updater/UpdateError.h"

#include <QString>
#include <optional>

namespace Halvenor {

struct UpdateResult {
    QString path;                     // the archive, or the verified app folder
    QString folder;                   // unpack only: the fresh folder the app was unpacked into
    std::optional<UpdateError> error; // set on failure

    bool ok() const { return !error.has_value(); }
    static UpdateResult success(QString path, QString folder = {}) {
        return {std::move(path), std::move(folder), std::nullopt};
    }
    static UpdateResult failure(const QString &message) { return {{}, {}, UpdateError(message)}; }
};

} // namespace Halvenor
