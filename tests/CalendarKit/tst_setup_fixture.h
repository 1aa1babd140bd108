#pragma once
// Shared by the setup-section tests: a store on a private data folder holding a small school,
// and data.json read back after each action.
//
// "Test School": rotation A, B, C, D with D first; three sets of bell times:
//   Regular (regularID): Period 1 8:00–8:50, Period 2 8:55–9:45, Lunch 9:45–10:15 (not a
//     class), Period 3 10:20–11:10 with waves L1 10:20–10:45 and L2 10:45–11:10;
//   Short (shortID): Period 1 8:00–8:30, Period 2 8:35–9:05;
//   Late (every Wednesday, and the override of 2026-10-14): Period 1 9:00–9:50.
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace SetupFixture {

using namespace CalendarKit;

inline const QUuid regularID{"{11111111-1111-1111-1111-111111111111}"};
inline const QUuid shortID{"{22222222-2222-2222-2222-222222222222}"};
inline const QUuid lateID{"{33333333-3333-3333-3333-333333333333}"};
inline const QUuid period3ID{"{44444444-4444-4444-4444-444444444444}"};

inline Period period(const QString &name, int start, int end, bool isClass = true) {
    return Period{.id = QUuid::createUuid(),
                  .name = name,
                  .start = start,
                  .end = end,
                  .isClass = isClass,
                  .lunches = std::nullopt};
}

inline SchoolSetup school() {
    SchoolSetup s;
    s.schoolName = "Test School";
    s.firstDay = Day("2026-09-01");
    s.lastDay = Day("2027-06-15");
    s.rotation = {"A", "B", "C", "D"};
    s.firstRotation = 3;
    Period p3 = period("Period 3", 620, 670);
    p3.id = period3ID;
    p3.lunches =
        QList<LunchWave>{{QUuid::createUuid(), "L1", 620, 645}, {QUuid::createUuid(), "L2", 645, 670}};
    s.schedules = {
        BellSchedule{regularID,
                     "Regular",
                     {period("Period 1", 480, 530), period("Period 2", 535, 585),
                      period("Lunch", 585, 615, false), p3}},
        BellSchedule{shortID, "Short", {period("Period 1", 480, 510), period("Period 2", 515, 545)}},
        BellSchedule{lateID, "Late", {period("Period 1", 540, 590)}},
    };
    s.regularID = regularID;
    s.shortID = shortID;
    s.weekdaySchedule = {{4, lateID}};
    s.scheduleOverride = {{Day("2026-10-14"), lateID}};
    return s;
}

// A private data folder holding the given set-up (none: the preset school goes in).
struct Folder {
    QTemporaryDir dir;
    explicit Folder(std::optional<SchoolSetup> setup = school()) {
        qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
        qunsetenv("BQ_BLANK");
        qunsetenv("BQ_SNAPSHOT_DIR");
        if (!setup) return;
        AppData data;
        data.setup = std::move(setup);
        QFile f(file());
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(toJson(data).toObject()).toJson());
    }
    QString file() const { return dir.filePath("data.json"); }
    QJsonObject json() const {
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // The set-up as saved on disk now.
    SchoolSetup saved() const { return *fromJson<AppData>(json()).setup; }
};

inline const BellSchedule *schedule(const SchoolSetup &s, const QUuid &id) {
    for (const BellSchedule &b : s.schedules)
        if (b.id == id) return &b;
    return nullptr;
}

} // namespace SetupFixture

#define HVN_SETUP_TEST_MAIN(TestClass)                                                                       \
    int main(int argc, char *argv[]) {                                                                       \
        std::setvbuf(stdout, nullptr, _IOLBF, 0);                                                            \
        QTemporaryDir config;                                                                                \
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                                             \
        QApplication app(argc, argv);                                                                        \
        ThemeKit::Theme::shared().apply();                                                                   \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
