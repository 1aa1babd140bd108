/*
 * Reads, checks and writes the tool's data file, and moves an unreadable one out of the way.
 * read() fetches the bytes and parse() turns them into data plus a flag; when the flag is set,
 * setAside() has to run before save(), which would otherwise replace the file.
 */
#include "ScreenKit/Core/Storage.h"

#include "Platform/DataFolder.h"
#include "Platform/Json.h"
#include "Platform/JsonFile.h"
#include "Platform/PrivateFile.h"
#include "Platform/SaveNotice.h"

#include <QFile>
#include <QJsonDocument>

namespace ScreenKit::Storage {

namespace {
const QString toolName = QStringLiteral("Glintara");
}

QString dir() {
    return Platform::dataFolderPath("GT_DATA_DIR", QStringLiteral("Glintara"));
}

QString file() {
    return dir() + QStringLiteral("/data.json");
}

Loaded read() {
    const std::optional<QByteArray> bytes = Platform::JsonFile::read(file());
    // Without bytes the flag stays false, so the caller has nothing to set aside.
    if (!bytes) return {};
    return parse(*bytes);
}

Loaded parse(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {AppData(), true};
    try {
        const AppData::Read r = AppData::fromJson(doc.object());
        // A to-do list that doesn't read sets the flag too, but the data from fromJson() is still
        // handed on.
        return {r.data, r.todosUnreadable};
    } catch (const Platform::DecodingError &) {
        return {AppData(), true};
    }
}

AppData load() {
    return read().data;
}

void save(const AppData &data) {
    Platform::SaveNotice::shared().report(
        toolName, Platform::JsonFile::write(file(), QJsonDocument(toJson(data).toObject())));
}

bool setAside() {
    const QString path = file();
    if (!QFile::exists(path)) return true;
    const QString aside = path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename() doesn't overwrite, so a file set aside earlier is not lost to this one.
    if (!QFile::rename(path, aside)) {
        Platform::SaveNotice::shared().report(
            toolName, QStringLiteral("the unreadable %1 couldn't be moved aside").arg(path));
        return false;
    }
    Platform::PrivateFile::restrict(aside);
    return true;
}

} // namespace ScreenKit::Storage
