#pragma once
// The whole app on a scratch folder: the fixture school, the screen tool's data as the test gives
// it, and the mail tool's folder, each tool pointed at its own.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace AppData {

inline bool prepare(const QTemporaryDir &dir, const QByteArray &screenJson) {
    if (!QFile::copy(HVN_FIXTURES "/hub/data.json", dir.filePath("data.json"))) return false;
    QFile::setPermissions(dir.filePath("data.json"), QFile::ReadOwner | QFile::WriteOwner);
    if (!QDir().mkpath(dir.filePath("glintara"))) return false;
    QFile screenData(dir.filePath("glintara/data.json"));
    if (!screenData.open(QIODevice::WriteOnly) || screenData.write(screenJson) != screenJson.size())
        return false;
    screenData.close();
    qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
    qputenv("GT_DATA_DIR", dir.filePath("glintara").toLocal8Bit());
    qputenv("IW_DATA_DIR", dir.filePath("inkwren").toLocal8Bit());
    return true;
}

} // namespace AppData
