/*
 * Reads and writes the settings as a JSON object. The two functions share their key names by
 * spelling alone, so a key renamed in one must be renamed in the other.
 */
#include "EmailKit/Digest/Settings.h"

#include "EmailKit/Digest/FileDate.h"
#include "Platform/Json.h"

#include <QJsonObject>

namespace EmailKit {

Settings Settings::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    Settings s;
    s.summaryMinutes = o.int32(QStringLiteral("summaryMinutes"));
    s.lastSummaryDay = o.string(QStringLiteral("lastSummaryDay"));
    // The key's own path goes along, so the date is decoded under its place in the document.
    if (o.has(QStringLiteral("lastCheck")))
        s.lastCheck = FileDate::fromJson(o.raw().value(QStringLiteral("lastCheck")),
                                         o.pathOf(QStringLiteral("lastCheck")));
    s.signName = o.string(QStringLiteral("signName"));
    s.useClaude = o.boolean(QStringLiteral("useClaude"));
    s.tone = o.string(QStringLiteral("tone"));
    return s;
}

QJsonValue toJson(const Settings &s) {
    // These five are written even at their default values, because fromJson() requires them.
    QJsonObject o{{QStringLiteral("summaryMinutes"), s.summaryMinutes},
                  {QStringLiteral("lastSummaryDay"), s.lastSummaryDay},
                  {QStringLiteral("signName"), s.signName},
                  {QStringLiteral("useClaude"), s.useClaude},
                  {QStringLiteral("tone"), s.tone}};
    if (s.lastCheck) o.insert(QStringLiteral("lastCheck"), FileDate::toJson(*s.lastCheck));
    return o;
}

} // namespace EmailKit
