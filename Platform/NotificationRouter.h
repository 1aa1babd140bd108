#pragma once
#include "Platform/NotificationResponse.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

namespace Platform {

// The one place responses to our notifications go. The hub and the tools each register a handler for
// the identifiers they own, by prefix ("bq-hw-" for homework reminders); the empty prefix takes every
// response that no other prefix claims (the screen tool's to-dos, whose identifiers are bare UUIDs).
// The longest matching prefix wins. Handlers always run later on the thread of their context (the
// router's, the main thread, when there is none), never inside the D-Bus delivery.
class NotificationRouter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const NotificationResponse &)>;

    static NotificationRouter &shared();
    explicit NotificationRouter(QObject *parent = nullptr);

    // Replaces an earlier handler of the same prefix. With a context, the handler is dropped when the
    // context is destroyed; its prefix then still claims its responses, which go nowhere.
    void setHandler(const QString &prefix, Handler handler, QObject *context = nullptr);
    void removeHandler(const QString &prefix);

    // Queues the response for the handler of the longest matching prefix; false when it goes nowhere.
    bool deliver(const NotificationResponse &response);

private:
    struct Entry {
        Handler handler;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    QHash<QString, Entry> m_handlers;
};

} // namespace Platform
