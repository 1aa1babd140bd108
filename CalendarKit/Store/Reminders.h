#pragma once
// Evening-before reminders for open homework. Each schedule replaces every pending request
// whose identifier starts with the prefix by a fresh set made from the data it is given.
#include "CalendarKit/Engine/AppData.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace CalendarKit::Reminders {

extern const QString prefix; // "bq-hw-"

struct Request {
    QString identifier;
    QString title;
    QString body;
    QDateTime fireAt; // a whole local minute
    bool operator==(const Request &) const = default;
};

// Where requests go: the desktop's notification scheduler in the app, a recorder in tests.
class Backend {
public:
    virtual ~Backend() = default;
    // Removes every pending request whose identifier starts with the prefix, then adds these.
    virtual void replacePending(const QString &prefix, const QList<Request> &requests) = 0;
    virtual void requestPermission() = 0;
};

// The backend schedule() and askOnce() talk to; none installed means they do nothing.
void setBackend(Backend *backend);
Backend *backend();

// The requests for this data at this moment, in homework order.
QList<Request> plan(const AppData &data, const QDateTime &now);
void schedule(const AppData &data);
void askOnce();

} // namespace CalendarKit::Reminders
