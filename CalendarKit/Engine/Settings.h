#pragma once
#include "CalendarKit/Engine/Coding.h"
#include "CalendarKit/Engine/MenuBarStyle.h"
#include "CalendarKit/Engine/OverlayCorner.h"

#include <QJsonValue>
#include <QString>
#include <optional>

namespace CalendarKit {

// The school tool's preferences. The last three fields came later, so older files lack them;
// read them through the accessors, which supply the defaults.
struct Settings {
    using MenuBarStyle = CalendarKit::MenuBarStyle;
    using OverlayCorner = CalendarKit::OverlayCorner;

    MenuBarStyle menuBar = MenuBarStyle::classAndTime;
    bool showSeconds = false;
    bool remind = true;
    int remindAt = 1080; // minutes after midnight
    bool welcomed = false;
    std::optional<bool> overlayOn;
    std::optional<OverlayCorner> overlayCornerSaved;
    std::optional<int> studyMinutesSaved;

    bool overlay() const { return overlayOn.value_or(false); }
    void setOverlay(bool on) { overlayOn = on; }
    OverlayCorner overlayCorner() const { return overlayCornerSaved.value_or(OverlayCorner::bottomRight); }
    void setOverlayCorner(OverlayCorner corner) { overlayCornerSaved = corner; }
    int studyMinutes() const { return studyMinutesSaved.value_or(90); }
    void setStudyMinutes(int minutes) { studyMinutesSaved = minutes; }

    // An absent optional differs from a stored default, so the store writes once a user sets one.
    bool operator==(const Settings &) const = default;
};

QJsonValue toJson(const Settings &settings);
template <> Settings fromJson<Settings>(const QJsonValue &v, const QString &path);

} // namespace CalendarKit
