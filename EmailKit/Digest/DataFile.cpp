#include "EmailKit/Digest/DataFile.h"

#include "Platform/DataFolder.h"
#include "Platform/Json.h"
#include "Platform/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace EmailKit {

DataFile::DataFile()
    : DataFile(Platform::dataFolderPath("IW_DATA_DIR", QStringLiteral("Inkwren"))) {}

DataFile::DataFile(QString folder)
    : m_folder(std::move(folder)) {
    QDir().mkpath(m_folder);
}

QString DataFile::path() const {
    return m_folder + QStringLiteral("/data.json");
}

AppData DataFile::read() {
    m_setAside = false;
    const std::optional<QByteArray> bytes = Platform::JsonFile::read(path());
    if (!bytes) return AppData();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    try {
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw Platform::DecodingError(QStringLiteral("$"), QStringLiteral("not a JSON object"));
        return AppData::fromJson(doc.object());
    } catch (const Platform::DecodingError &) {
        m_setAside = true;
        return AppData();
    }
}

bool DataFile::write(const AppData &data) {
    const QJsonDocument doc(toJson(data).toObject());
    if (m_setAside) {
        // The file we could not read may still matter to its owner: keep it beside the new one.
        const QString aside = path() + QStringLiteral(".unreadable-") +
                              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (QFile::exists(path()) && !QFile::rename(path(), aside)) return false;
        m_setAside = false;
    }
    return !Platform::JsonFile::write(path(), doc).has_value();
}

} // namespace EmailKit
