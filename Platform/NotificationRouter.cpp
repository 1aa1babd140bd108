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
    auto best = m_handlers.end();
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if (response.identifier.startsWith(it.key()) &&
            (best == m_handlers.end() || it.key().size() > best.key().size()))
            best = it;
    }
    if (best == m_handlers.end()) return false;
    // An owner that is gone claims its responses still: handing a homework response to the to-do
    // handler would act on the wrong thing.
    if (best->hasContext && !best->context) {
        m_handlers.erase(best);
        return false;
    }
    QObject *target = best->hasContext ? best->context.data() : this;
    QMetaObject::invokeMethod(
        target, [handler = best->handler, response] { handler(response); }, Qt::QueuedConnection);
    return true;
}

} // namespace Platform
