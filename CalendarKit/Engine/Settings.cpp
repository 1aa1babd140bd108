/*
 * Turns the preferences into a JSON object and back, one key per field under the field's own name.
 * Reading fills a default Settings and takes the last three fields through optional lookups;
 * writing leaves those keys out while they are unset, so that unset stays unset over a round trip.
 */
#include "CalendarKit/Engine/Settings.h"

#include "Platform/Json.h"

#include <QJsonObject>

namespace CalendarKit {

using namespace Platform;

template <> Settings fromJson<Settings>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    Settings s;
    s.menuBar = Json::toEnum<MenuBarStyle>(o.required(QStringLiteral("menuBar")),
                                           o.pathOf(QStringLiteral("menuBar")), menuBarStyleFromString);
    s.showSeconds = o.boolean(QStringLiteral("showSeconds"));
    s.remind = o.boolean(QStringLiteral("remind"));
    s.remindAt = o.int32(QStringLiteral("remindAt"));
    s.welcomed = o.boolean(QStringLiteral("welcomed"));
    s.overlayOn = o.optBool(QStringLiteral("overlayOn"));
    // Presence is tested before the enum is converted; without the key the optional stays empty
    // and overlayCorner() answers bottomRight.
    if (o.has(QStringLiteral("overlayCornerSaved")))
        s.overlayCornerSaved = Json::toEnum<OverlayCorner>(o.required(QStringLiteral("overlayCornerSaved")),
                                                           o.pathOf(QStringLiteral("overlayCornerSaved")),
                                                           overlayCornerFromString);
    s.studyMinutesSaved = o.optInt(QStringLiteral("studyMinutesSaved"));
    return s;
}

QJsonValue toJson(const Settings &s) {
    QJsonObject o{
        {QStringLiteral("menuBar"), toString(s.menuBar)},
        {QStringLiteral("showSeconds"), s.showSeconds},
        {QStringLiteral("remind"), s.remind},
        {QStringLiteral("remindAt"), s.remindAt},
        {QStringLiteral("welcomed"), s.welcomed},
    };
    // Test the optionals, not the accessors: writing studyMinutes() would store 90 for a user who
    // never chose it, and the next read would no longer equal the default.
    if (s.overlayOn) o.insert(QStringLiteral("overlayOn"), *s.overlayOn);
    if (s.overlayCornerSaved) o.insert(QStringLiteral("overlayCornerSaved"), toString(*s.overlayCornerSaved));
    if (s.studyMinutesSaved) o.insert(QStringLiteral("studyMinutesSaved"), *s.studyMinutesSaved);
    return o;
}

} // namespace CalendarKit
