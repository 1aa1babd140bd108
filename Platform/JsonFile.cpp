#include "Platform/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Platform::JsonFile {

std::optional<QString> writeBytes(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString();
    if (f.write(bytes) != bytes.size()) {
        const QString e = f.errorString();
        f.cancelWriting();
        return e;
    }
    if (!f.commit()) return f.errorString();
    return std::nullopt;
}

std::optional<QString> write(const QString &path, const QJsonDocument &doc) {
    return writeBytes(path, doc.toJson(QJsonDocument::Indented));
}

std::optional<QByteArray> read(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

} // namespace Platform::JsonFile
