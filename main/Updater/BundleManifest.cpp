/*
 * Reads the manifest in two stages: read() gets the bytes from the bundle folder, and parse()
 * turns them into optional fields.
 */
#include "main/Updater/BundleManifest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace Halvenor {

namespace {

std::optional<QString> text(const QJsonObject &o, const char *key) {
    // A missing key yields an undefined value, which is not a string, so it takes the same way out
    // as a number or null. An empty string is kept as a present value.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

} // namespace

std::optional<BundleManifest> BundleManifest::read(const QString &bundle) {
    QFile f(QDir(bundle).filePath(fileName));
    // A manifest is a few hundred bytes; a huge file is not one.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024) return std::nullopt;
    return parse(f.readAll());
}

std::optional<BundleManifest> BundleManifest::parse(const QByteArray &bytes) {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Bytes that are not valid JSON give a null document, which fails this test too.
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    return BundleManifest{text(o, "name"), text(o, "version"), text(o, "identifier"), text(o, "fixed"),
                          text(o, "added")};
}

} // namespace Halvenor
