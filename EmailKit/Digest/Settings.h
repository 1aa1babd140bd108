#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace EmailKit {

// The mail tool's settings.
struct Settings {
    int summaryMinutes = 930;           // daily summary time, minutes after local midnight (3:30 PM)
    QString lastSummaryDay;             // Day::string of the last day a digest run finished; empty when none
    std::optional<QDateTime> lastCheck; // when the last digest run finished
    QString signName;                   // the name replies are signed with
    bool useClaude = false;             // use Claude when a key is stored
    QString tone = QStringLiteral("friendly"); // reply style handed to the brains

    bool operator==(const Settings &) const = default;

    // Every key required except lastCheck (missing or null: absent). Throws Platform::DecodingError.
    static Settings fromJson(const QJsonValue &v, const QString &path = QStringLiteral("$"));
};

// An absent lastCheck leaves its key out.
QJsonValue toJson(const Settings &settings);

} // namespace EmailKit
