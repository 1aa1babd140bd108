/*
 * Writes JSON documents or raw bytes through PrivateFile::write, and reads bytes back unparsed.
 */
#include "Platform/JsonFile.h"

#include "Platform/PrivateFile.h"

#include <QFile>

namespace Platform::JsonFile {

std::optional<QString> writeBytes(const QString &path, const QByteArray &bytes) {
    return PrivateFile::write(path, bytes);
}

std::optional<QString> write(const QString &path, const QJsonDocument &doc) {
    return writeBytes(path, doc.toJson(QJsonDocument::Indented));
}

std::optional<QByteArray> read(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // An empty file gives an empty array, not nullopt; parsing is left to the caller.
    return f.readAll();
}

} // namespace Platform::JsonFile
