/*
 * Holds timed notifications in a pending list and passes each to the poster when its moment comes.
 * One single-shot timer is set for the earliest moment; its timeout, a wake-up or a clock change
 * moves what is due into a queue, which a single coroutine empties one by one. A request that
 * meets no server goes to the waiting list, and back into the queue when one appears. Code that
 * changes the pending list must set the timer anew.
 */
#include "Platform/NotificationScheduler.h"

#include "Platform/NotificationError.h"
#include "Platform/Notifications.h"
#include "Platform/Wake.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace Platform {

NotificationScheduler &NotificationScheduler::shared() {
    static NotificationScheduler *scheduler =
        new NotificationScheduler(Notifications::shared(), &Wake::shared());
    return *scheduler;
}

NotificationScheduler::NotificationScheduler(Notifications &poster, Wake *wake, QObject *parent)
    : QObject(parent)
    , m_poster(poster) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &NotificationScheduler::recheck);
    // Reminders that came due with no server on the bus are shown once one starts.
    connect(&m_poster, &Notifications::serviceChanged, this, [this](bool running) {
        if (!running) return;
        // Emptied before the loop, because show() can fail at once and put a request back on this
        // list.
        const QList<NotificationRequest> waiting = std::exchange(m_waiting, {});
        for (const NotificationRequest &r : waiting)
            show(r);
    });
    if (wake) {
        connect(wake, &Wake::woke, this, &NotificationScheduler::recheck);
        connect(wake, &Wake::clockChanged, this, &NotificationScheduler::recheck);
    }
}

bool NotificationScheduler::add(const NotificationRequest &request) {
    remove({request.identifier});
    const QDateTime moment = request.trigger.moment();
    if (request.identifier.isEmpty() || !moment.isValid() || moment <= now()) return false;
    m_pending.append(request);
    arm();
    return true;
}

void NotificationScheduler::remove(const QStringList &identifiers) {
    m_waiting.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
    const auto gone = std::remove_if(m_pending.begin(), m_pending.end(), [&](const NotificationRequest &r) {
        return identifiers.contains(r.identifier);
    });
    if (gone == m_pending.end()) return;
    m_pending.erase(gone, m_pending.end());
    arm();
}

void NotificationScheduler::removePrefixed(const QString &prefix) {
    // Collected first, since remove() changes both lists; an empty prefix matches everything in
    // them.
    QStringList ids;
    for (const QList<NotificationRequest> *list : {&m_pending, &m_waiting})
        for (const NotificationRequest &r : *list)
            if (r.identifier.startsWith(prefix)) ids << r.identifier;
    remove(ids);
}

void NotificationScheduler::setClock(std::function<QDateTime()> now) {
    m_clock = std::move(now);
    recheck();
}

QDateTime NotificationScheduler::now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void NotificationScheduler::recheck() {
    const QDateTime current = now();
    QList<NotificationRequest> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const QDateTime moment = it->trigger.moment();
        // A wall-clock time that stopped existing (the zone changed into a gap) is shown at once.
        if (!moment.isValid() || moment <= current) {
            due.append(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Stable, so requests with equal moments stay in the order they were added.
    std::stable_sort(due.begin(), due.end(), [](const NotificationRequest &a, const NotificationRequest &b) {
        return a.trigger.moment() < b.trigger.moment();
    });
    // Shown only after the scan: a slot on delivered or failed may call add() or remove(), which
    // would upset a loop still walking m_pending.
    for (const NotificationRequest &request : std::as_const(due))
        show(request);
    arm();
}

void NotificationScheduler::arm() {
    QDateTime next;
    for (const NotificationRequest &r : std::as_const(m_pending)) {
        const QDateTime moment = r.trigger.moment();
        if (moment.isValid() && (!next.isValid() || moment < next)) next = moment;
    }
    if (!next.isValid()) {
        m_timer.stop();
        return;
    }
    // A moment five minutes off gives 300000 ms, cut to 60000; the check after that minute arms
    // again. A moment already past gives 0.
    const qint64 wait = std::clamp<qint64>(now().msecsTo(next), 0, maxWaitMs);
    m_timer.start(int(wait));
}

void NotificationScheduler::show(NotificationRequest request) {
    m_toShow.append(std::move(request));
    if (m_showing) return;
    m_showing = true;
    // One at a time, so the server gets them in trigger order even though each takes two calls.
    [](QPointer<NotificationScheduler> self, Notifications *poster) -> QCoro::Task<> {
        // The scheduler and the poster come in as parameters because those are copied into the
        // coroutine's frame; captures would be gone with the temporary lambda after the first
        // suspension. self is tested after each wait, as the scheduler may have been destroyed
        // meanwhile.
        while (self && !self->m_toShow.isEmpty()) {
            const NotificationRequest r = self->m_toShow.takeFirst();
            try {
                co_await poster->show(r);
                if (self) emit self->delivered(r);
            } catch (const NotificationError &e) {
                if (!self) break;
                // Listed before the signal goes out, so a slot on failed already finds it in
                // waiting().
                if (e.kind() == NotificationError::Kind::NoService) self->m_waiting.append(r);
                emit self->failed(r, e.description());
            }
        }
        if (self) self->m_showing = false;
    }(this, &m_poster);
}

} // namespace Platform
