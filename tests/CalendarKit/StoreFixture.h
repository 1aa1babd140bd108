#pragma once
// Helpers for store tests: a private data folder and defaults per test, a recorder of reminders.
#include "CalendarKit/Store/CalendarStore.h"
#include "CalendarKit/Store/Reminders.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <memory>

namespace StoreFixture {

struct ReminderRecorder : CalendarKit::Reminders::Backend {
    int schedules = 0;
    int permissionRequests = 0;
    QList<CalendarKit::Reminders::Request> last;
    void replacePending(const QString &, const QList<CalendarKit::Reminders::Request> &r) override {
        ++schedules;
        last = r;
    }
    void requestPermission() override { ++permissionRequests; }
};

// A fresh data folder in BQ_DATA_DIR; unsets the other first-start switches.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
        qunsetenv("BQ_BLANK");
        qunsetenv("BQ_SNAPSHOT_DIR");
    }
    QString file() const { return dir.filePath("data.json"); }
    bool exists() const { return QFile::exists(file()); }
    void write(const QByteArray &bytes) const {
        QFile f(file());
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray read() const {
        QFile f(file());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void write(const CalendarKit::AppData &data) const {
        write(QJsonDocument(CalendarKit::toJson(data).toObject()).toJson());
    }
};

} // namespace StoreFixture
