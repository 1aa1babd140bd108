/*
 * Turns the outcomes of saves into log lines and desktop notifications, one per tool and run of
 * failures. report() moves itself to the object's own thread, so m_failing is touched there alone
 * and needs no lock. A failure, another failure, a success and a failure again make four reports
 * but two notices.
 */
#include "Platform/SaveNotice.h"

#include "Platform/NotificationError.h"
#include "Platform/Notifications.h"

#include <QCoroTask>
#include <QDebug>
#include <QPointer>
#include <QThread>

namespace Platform {

SaveNotice &SaveNotice::shared() {
    // Never deleted, so a late report while the program ends still finds it.
    static SaveNotice *notice = new SaveNotice(Notifications::shared());
    return *notice;
}

SaveNotice::SaveNotice(Notifications &poster, QObject *parent)
    : QObject(parent)
    , m_poster(poster) {}

QString SaveNotice::sentence(const QString &tool, const QString &why) {
    return QStringLiteral("%1 couldn't save your changes: %2.").arg(tool, why);
}

QString SaveNotice::identifier(const QString &tool) {
    return QStringLiteral("hvn-save-") + tool.toLower();
}

void SaveNotice::report(const QString &tool, const std::optional<QString> &error) {
    if (QThread::currentThread() != thread()) {
        // Queued, so a writer thread's outcomes arrive in the order it saved.
        QMetaObject::invokeMethod(
            this, [this, tool, error] { report(tool, error); }, Qt::QueuedConnection);
        return;
    }
    if (!error) {
        m_failing.remove(tool);
        return;
    }
    qWarning().noquote() << tool + QStringLiteral(" couldn't save: ") + *error;
    // The mark is set before the notice is posted, so a post that fails isn't tried again until a
    // save has succeeded.
    if (m_failing.value(tool)) return;
    m_failing.insert(tool, true);

    NotificationRequest request;
    request.identifier = identifier(tool);
    request.title = tool;
    request.body = sentence(tool, *error);
    emit told(tool, request.body);
    // The pointer and request are parameters, not captures: a coroutine keeps its parameters in
    // its own frame, while captures would go with the temporary lambda at the first suspension.
    [](QPointer<SaveNotice> self, NotificationRequest r) -> QCoro::Task<> {
        if (!self) co_return;
        try {
            co_await self->m_poster.show(r);
        } catch (const NotificationError &e) {
            qWarning().noquote() << r.body << e.description();
        }
    }(this, std::move(request));
}

} // namespace Platform
