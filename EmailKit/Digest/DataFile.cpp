/*
 * Keeps the AppData record in data.json: read decodes the file, save writes the encoded record
 * whole. The two share m_setAside, which read sets when it finds a file it can't decode; the next
 * save then renames that file before it writes.
 */
#include "EmailKit/Digest/DataFile.h"

#include "Platform/DataFolder.h"
#include "Platform/Json.h"
#include "Platform/JsonFile.h"
#include "Platform/PrivateFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace EmailKit {

DataFile::DataFile()
    : DataFile(Platform::dataFolderPath("IW_DATA_DIR", QStringLiteral("Inkwren"))) {}

DataFile::DataFile(QString folder)
    : m_folder(std::move(folder)) {
    Platform::PrivateFile::makeFolder(m_folder);
}

QString DataFile::path() const {
    return m_folder + QStringLiteral("/data.json");
}

std::optional<AppData> DataFile::decode(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // An empty file is a parse error too, so it counts as unreadable, while a missing one doesn't.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    try {
        return AppData::fromJson(doc.object());
    } catch (const Platform::DecodingError &) {
        return std::nullopt;
    }
}

QByteArray DataFile::encode(const AppData &data) {
    return QJsonDocument(toJson(data).toObject()).toJson(QJsonDocument::Indented);
}

AppData DataFile::read() {
    // Cleared first, so that a later read that succeeds or finds no file drops the mark of an
    // earlier one.
    m_setAside = false;
    const std::optional<QByteArray> bytes = Platform::JsonFile::read(path());
    if (!bytes) return AppData();
    std::optional<AppData> data = decode(*bytes);
    if (!data) {
        m_setAside = true;
        return AppData();
    }
    return std::move(*data);
}

bool DataFile::write(const AppData &data) {
    return !save(data).has_value();
}

std::optional<QString> DataFile::save(const AppData &data) {
    if (m_setAside) {
        // The file we could not read may still matter to its owner: keep it beside the new one.
        const QString aside = path() + QStringLiteral(".unreadable-") +
                              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // The file may have gone since the read; then nothing is renamed and the save goes on.
        if (QFile::exists(path())) {
            if (!QFile::rename(path(), aside))
                return QStringLiteral("the unreadable %1 couldn't be moved aside").arg(path());
            Platform::PrivateFile::restrict(aside);
        }
        // Reached only past the rename: when that fails, the mark stays, nothing is written and
        // the next save tries again.
        m_setAside = false;
    }
    return Platform::JsonFile::writeBytes(path(), encode(data));
}

} // namespace EmailKit
