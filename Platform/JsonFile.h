#pragma once
#include <QJsonDocument>
#include <QString>
#include <optional>

namespace Platform::JsonFile {

// Writes the document pretty-printed, whole and atomically (a reader never sees half a file), as
// a private file (PrivateFile::write). Returns the error text on failure. Object members come out
// sorted by name.
std::optional<QString> write(const QString &path, const QJsonDocument &doc);
// Writes bytes whole and atomically.
std::optional<QString> writeBytes(const QString &path, const QByteArray &bytes);
// The file's bytes, or nullopt when it is missing or unreadable.
std::optional<QByteArray> read(const QString &path);

} // namespace Platform::JsonFile
