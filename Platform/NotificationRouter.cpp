#include "Platform/NotificationRouter.h"

namespace Platform {

NotificationRouter &NotificationRouter::shared() {
    static NotificationRouter *router = new NotificationRouter; // lives for the whole run
    return *router;
}

NotificationRouter::NotificationRouter(QObject *parent)
    : QObject(parent) {}

void NotificationRouter::setHandler(const QString &prefix, Handler handler, QObject *context) {
    m_handlers.insert(prefix, Entry{std::move(handler), context, context != nullptr});
}

void NotificationRouter::removeHandler(const QString &prefix) {
    m_handlers.remove(prefix);
}

bool NotificationRouter::deliver(const NotificationResponse &response) {
    const Entry *best = nullptr;
    qsizetype bestLength = -1;
    for (auto it = m_handlers.cbegin(); it != m_handlers.cend(); ++it) {
        if (it->hasContext && !it->context) continue;
        if (it.key().size() > bestLength && response.identifier.startsWith(it.key())) {
            best = &it.value();
            bestLength = it.key().size();
        }
    }
    if (!best) return false;
    QObject *target = best->hasContext ? best->context.data() : this;
    QMetaObject::invokeMethod(
        target, [handler = best->handler, response] { handler(response); }, Qt::QueuedConnection);
    return true;
}

} // namespace Platform
