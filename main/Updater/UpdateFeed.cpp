/*
 * Turns the feed's bytes into one app's release, going down from the document through "apps" to
 * the entry named by the app's id. A missing or wrongly typed step on that way throws, as does an
 * entry without a text version and a valid url. The checksum and signature are passed on as plain
 * text; ReleaseUnpacker checks them later.
 */
#include "main/Updater/UpdateFeed.h"

#include "main/Updater/UpdateError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace Halvenor::UpdateFeed {

namespace {

QString textOr(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

UpdateRelease parse(const QByteArray &body, const QString &appID) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) throw UpdateError(error.errorString());
    if (!doc.isObject()) throw UpdateError(noEntry);
    const QJsonValue apps = doc.object().value(QLatin1String("apps"));
    if (!apps.isObject()) throw UpdateError(noEntry);
    const QJsonValue entryValue = apps.toObject().value(appID);
    if (!entryValue.isObject()) throw UpdateError(noEntry);
    const QJsonObject entry = entryValue.toObject();
    const QJsonValue version = entry.value(QLatin1String("version"));
    const QJsonValue url = entry.value(QLatin1String("url"));
    if (!version.isString() || !url.isString()) throw UpdateError(noEntry);
    // Strict mode makes a malformed address invalid, where the default mode would try to repair
    // it.
    const QUrl link(url.toString(), QUrl::StrictMode);
    if (!link.isValid() || link.isEmpty()) throw UpdateError(noEntry);

    UpdateRelease r;
    r.version = version.toString();
    r.url = link;
    const QJsonValue sha = entry.value(QLatin1String("sha256"));
    // Stays nullopt when absent or not text, and unpack() then skips the checksum comparison.
    if (sha.isString()) r.sha256 = sha.toString();
    r.notes = textOr(entry, "notes");
    r.fixed = textOr(entry, "fixed");
    r.added = textOr(entry, "added");
    r.signature = textOr(entry, "signature");
    return r;
}

} // namespace Halvenor::UpdateFeed
