#pragma once
// Helpers for the school tool's live parts: the sample school's day of 2026-11-19 (Day C) runs
//   Period 1 Algebra II 8:00–8:50, Period 2 World History 8:55–9:45, Period 3 French 9:50–10:40,
//   Lunch 10:45–11:15, Period 4 Music 11:20–12:10, Period 5 Chemistry 12:15–13:05,
//   Period 6 Literature 13:10–14:00.
#include "CalendarKit/Engine/AppData.h"
#include "CalendarKit/SelfTest/SampleSchool.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace LiveFixture {

using namespace CalendarKit;

// Local wall-clock time on a day of the sample year.
inline QDateTime at(const char *day, int h, int m, int s = 0, int ms = 0) {
    return QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(h, m, s, ms));
}

inline AppData sampleData(MenuBarStyle style = MenuBarStyle::classAndTime, bool seconds = false,
                          bool overlay = true) {
    AppData data;
    data.setup = CalendarTests::sample();
    data.settings.menuBar = style;
    data.settings.showSeconds = seconds;
    data.settings.setOverlay(overlay);
    return data;
}

inline bool writeData(const QString &folder, const AppData &data) {
    QFile f(folder + QStringLiteral("/data.json"));
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(toJson(data).toObject()).toJson()) > 0;
}

// How far `fireMs` (system time) lies from 20 ms past a whole period, wrapped to ±period/2.
inline qint64 offBoundary(qint64 fireMs, qint64 periodMs) {
    const qint64 off = ((fireMs - 20) % periodMs + periodMs) % periodMs;
    return off > periodMs / 2 ? off - periodMs : off;
}

} // namespace LiveFixture
