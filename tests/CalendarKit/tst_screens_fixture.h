#pragma once
// Shared by the school-screen tests: a private user-defaults folder, the look applied, and a
// fresh copy of tests/fixtures/screens/data.json in its own BQ_DATA_DIR for each store.
//
// The fixture school ("Fixture High"): rotation Day A / Day B (Tuesday 2026-10-13 is forced to
// Day A, Wednesday 2026-10-14 to Day B), a regular day of Period 1 8:20–9:10, Break 9:10–9:20,
// Period 2 9:20–10:10, Period 3 10:20–11:10, Lunch 11:10–11:40, Period 4 11:40–12:30; a short day
// of two periods. Classes: Day A Biology, English, Chemistry, Art; Day B History, Spanish, Math
// and a free Period 4. Monday 2026-10-12 is a day off, Wednesday 2026-10-21 a short day,
// Thursday 2026-10-22 a special day. Six open and three done homework items around 2026-10-14.
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVNColor.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace ScreensFixture {

inline QString fixtureFile() {
    return QStringLiteral(HVN_FIXTURES "/screens/data.json");
}

// A data folder holding a copy of the fixture (or nothing, for a first start).
struct Folder {
    QTemporaryDir dir;
    explicit Folder(bool withData = true) {
        qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
        qunsetenv("BQ_SNAPSHOT_DIR");
        if (withData) {
            qunsetenv("BQ_BLANK");
            QFile::copy(fixtureFile(), file());
            QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            // No set-up at all: the welcome face.
            qputenv("BQ_BLANK", "1");
        }
    }
    QString file() const { return dir.filePath(QStringLiteral("data.json")); }
    // The data as saved on disk now.
    CalendarKit::AppData saved() const {
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return CalendarKit::fromJson<CalendarKit::AppData>(QJsonDocument::fromJson(f.readAll()).object());
    }
    bool exists() const { return QFile::exists(file()); }
};

// Both appearances of a palette colour agree.
inline bool same(const ThemeKit::HVNColor &a, const ThemeKit::HVNColor &b) {
    return a.isValid() == b.isValid() &&
           (!a.isValid() || (a.resolve(false) == b.resolve(false) && a.resolve(true) == b.resolve(true)));
}

} // namespace ScreensFixture

#define HVN_SCREENS_TEST_MAIN(TestClass)                                                                     \
    int main(int argc, char *argv[]) {                                                                       \
        std::setvbuf(stdout, nullptr, _IOLBF, 0);                                                            \
        QTemporaryDir config;                                                                                \
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                                             \
        QApplication app(argc, argv);                                                                        \
        ThemeKit::Theme::shared().apply();                                                                   \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
