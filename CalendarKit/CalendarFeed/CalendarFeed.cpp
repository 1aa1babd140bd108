#include "CalendarKit/CalendarFeed/CalendarFeed.h"

#include "CalendarKit/CalendarFeed/AssignmentImport.h"
#include "CalendarKit/CalendarFeed/EventSorter.h"
#include "CalendarKit/CalendarFeed/FeedLink.h"
#include "CalendarKit/CalendarFeed/ICSReader.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/KeychainError.h"
#include "Platform/Wake.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QStringDecoder>

namespace CalendarKit {

const QString CalendarFeed::notALink =
    QStringLiteral("That doesn’t look like a calendar link. In Schoology, open Calendar, click Export, and "
                   "copy the whole link.");
const QString CalendarFeed::cantReach =
    QStringLiteral("Couldn’t reach Schoology. Check your internet connection; it will try again later.");
const QString CalendarFeed::notAccepted = QStringLiteral(
    "Schoology didn’t accept that link. It may have been reset: copy a new one from Calendar → Export.");
const QString CalendarFeed::notACalendar =
    QStringLiteral("That link didn’t give a calendar. Copy the link from Schoology → Calendar → Export.");

QString CalendarFeed::notKept(const Platform::KeychainError &error) {
    return QStringLiteral("Couldn’t keep the link, so the calendar isn’t connected. ") + error.description();
}

QString CalendarFeed::noAnswer(int status) {
    return QStringLiteral("Schoology didn’t answer (error %1). It will try again later.").arg(status);
}

namespace {

CalendarFeed::Fetched problem(const QString &sentence) {
    return {CalendarFeed::Fetched::Kind::problem, sentence};
}

// Some servers put a notice or a blank line before the calendar; the marker may stand anywhere.
bool looksLikeCalendar(QStringView text) {
    return text.contains(u"BEGIN:VCALENDAR");
}

} // namespace

CalendarFeed &CalendarFeed::shared() {
    static CalendarFeed *feed = new CalendarFeed(Platform::Wake::shared()); // lives for the whole run
    return *feed;
}

CalendarFeed::CalendarFeed(Platform::Wake &wake, QObject *parent)
    : QObject(parent)
    , m_wake(wake) {
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

CalendarFeed::~CalendarFeed() = default;

QCoro::Task<> CalendarFeed::start(CalendarStore *store) {
    m_store = store;
    if (m_timer) co_return;
    m_timer = new QTimer(this);
    m_timer->setInterval(std::chrono::seconds(every));
    // Coarse: the timer may come a few minutes late, which is why a sync is due a minute early.
    m_timer->setTimerType(Qt::CoarseTimer);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { syncIfDue(); });
    m_timer->start();
    QObject::connect(&m_wake, &Platform::Wake::woke, this, [this] { syncIfDue(); });
    co_await syncIfDue();
}

QCoro::Task<> CalendarFeed::syncIfDue() {
    QPointer<CalendarFeed> self(this);
    const quint64 generation = m_generation;
    // Most students never connect a calendar: their app shouldn't load the keyring's libraries for
    // the six-hourly question. A connected one always has a feed state, and asks the keyring.
    // (Nothing to tell the connected state either: it starts as not connected, and a connected
    // feed state never takes this way.)
    if (m_store && !m_store->data().feed && !co_await FeedLink::mayBeStored()) co_return;
    std::optional<QString> link;
    try {
        link = co_await FeedLink::read();
    } catch (const Platform::KeychainError &) {
        // A locked keyring says nothing about whether a link is stored: keep what we know.
        co_return;
    }
    // A disconnect meanwhile has the last word on whether a link is stored.
    if (!self || generation != m_generation) co_return;
    setConnected(link.has_value());
    if (!link || !m_store) co_return;
    const std::optional<FeedState> &feed = m_store->data().feed;
    if (feed && feed->lastSync && feed->lastSync->isValid()) {
        const qint64 since = feed->lastSync->secsTo(Clock::now());
        // A last sync far in the future comes from a clock that was wrong then; waiting for it
        // would stop the feed for good.
        if (since < dueAfter && since > -dueAfter) co_return;
    }
    co_await sync();
}

void CalendarFeed::setSyncing(bool on) {
    if (m_syncing == on) return;
    m_syncing = on;
    emit syncingChanged();
}

QCoro::Task<> CalendarFeed::sync() {
    if (m_syncing) co_return;
    QPointer<CalendarFeed> self(this);
    // Marked before the keyring is asked, so a second call meanwhile can't start a second download.
    setSyncing(true);
    const auto done = qScopeGuard([&] {
        if (self) setSyncing(false);
    });
    const quint64 generation = m_generation;
    std::optional<QString> stored;
    try {
        stored = co_await FeedLink::read();
    } catch (const Platform::KeychainError &) {
        co_return; // a locked keyring: the link may well be there
    }
    if (!self || generation != m_generation) co_return;
    setConnected(stored.has_value());
    if (!stored) co_return;
    const std::optional<QUrl> address = FeedLink::parseStored(*stored);
    if (!address || !m_store) co_return;
    const Fetched fetched = co_await download(*address);
    if (!self || generation != m_generation || !m_store) co_return;
    if (fetched.kind == Fetched::Kind::problem) {
        m_store->edit([&](AppData &data) {
            FeedState feed = data.feed.value_or(FeedState());
            feed.lastProblem = fetched.text;
            feed.lastSync = Clock::now();
            data.feed = std::move(feed);
        });
    } else {
        apply(fetched.text);
    }
}

QCoro::Task<std::optional<QString>> CalendarFeed::connect(QString pasted) {
    const std::optional<QUrl> address = FeedLink::normalize(pasted);
    if (!address) co_return notALink;
    QPointer<CalendarFeed> self(this);
    const Fetched fetched = co_await download(*address);
    if (fetched.kind == Fetched::Kind::problem) co_return fetched.text;
    if (!self) co_return cantReach;
    try {
        co_await FeedLink::set(address->toString(QUrl::FullyEncoded));
    } catch (const Platform::KeychainError &error) {
        // Without the stored link the feed would never sync again: not connected, and said so.
        co_return notKept(error);
    }
    if (!self) co_return std::nullopt;
    apply(fetched.text);
    setConnected(true);
    co_return std::nullopt;
}

void CalendarFeed::apply(const QString &calendar) {
    if (!m_store) return;
    FeedState feed = m_store->data().feed.value_or(FeedState());
    feed.lastSync = Clock::now();
    feed.lastProblem.reset();
    // Rebuilt from this calendar alone: a day that left the calendar leaves the feed.
    feed.daysOff.clear();
    feed.shortDays.clear();
    feed.delays.clear();
    QList<CalendarEvent> assignments;
    const auto into = [](QMap<Day, QString> &table, const CalendarEvent &event, const QString &text) {
        for (const Day &day : event.days())
            if (!day.isWeekend()) table.insert(day, text);
    };
    for (const CalendarEvent &event : ICSReader::events(calendar)) {
        const EventMeaning meaning = EventSorter::meaning(event);
        switch (meaning.kind) {
        case EventMeaning::Kind::dayOff:
            into(feed.daysOff, event, meaning.title);
            break;
        case EventMeaning::Kind::earlyRelease:
            into(feed.shortDays, event, meaning.title);
            break;
        case EventMeaning::Kind::delay:
            // The name the store looks for among the bell schedules.
            into(feed.delays, event, QString::number(meaning.hours) + QStringLiteral("-hour delay"));
            break;
        case EventMeaning::Kind::assignment:
            assignments.append(event);
            break;
        case EventMeaning::Kind::other:
            break;
        }
    }
    feed.assignmentsSeen = int(assignments.size());
    if (feed.addAssignments) addHomework(assignments, feed);
    if (!m_store) return;
    m_store->edit([&](AppData &data) { data.feed = std::move(feed); });
}

void CalendarFeed::addHomework(const QList<CalendarEvent> &assignments, FeedState &feed) {
    if (!m_store) return;
    const AppData &data = m_store->data();
    QList<Homework> homework =
        AssignmentImport::run(assignments, feed, data.homework, data.setup, Day::today());
    m_store->edit([&](AppData &d) { d.homework = std::move(homework); });
}

QCoro::Task<> CalendarFeed::disconnect() {
    ++m_generation;
    if (m_store) m_store->edit([](AppData &data) { data.feed.reset(); });
    setConnected(false);
    QPointer<CalendarFeed> self(this);
    bool removed = true;
    try {
        co_await FeedLink::set(std::nullopt);
    } catch (const Platform::KeychainError &) {
        removed = false;
    }
    // Perhaps still stored: isConnected says what the keyring says, and the section can offer to
    // disconnect again.
    if (!removed && self) co_await checkConnected();
}

QCoro::Task<bool> CalendarFeed::checkConnected() {
    QPointer<CalendarFeed> self(this);
    const quint64 generation = m_generation;
    const bool stored = (co_await FeedLink::get()).has_value();
    if (self && generation == m_generation) setConnected(stored);
    co_return stored;
}

void CalendarFeed::setConnected(bool on) {
    if (m_connected == on) return;
    m_connected = on;
    emit connectedChanged();
}

void CalendarFeed::addCaCertificates(const QList<QSslCertificate> &certificates) {
    m_extraCas += certificates;
}

void CalendarFeed::setRequestTimeout(std::chrono::milliseconds timeout) {
    m_timeout = timeout;
}

QCoro::Task<CalendarFeed::Fetched> CalendarFeed::download(QUrl address) {
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(m_timeout.count()));
    request.setRawHeader("Accept", "text/calendar");
    if (!m_extraCas.isEmpty()) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.addCaCertificates(m_extraCas);
        request.setSslConfiguration(ssl);
    }

    QNetworkReply *r = m_network.get(request);
    // Gone only when the feed itself went away mid-download.
    const QPointer<QNetworkReply> alive(r);
    const auto release = qScopeGuard([&alive] {
        if (alive) alive->deleteLater();
    });
    // The body is outside input: it is taken as it comes and the download stops once it is too
    // large for a school calendar.
    QByteArray body;
    bool tooLarge = false;
    // Stopped from the event loop, not from inside the reply's own signal: finishing resumes this
    // coroutine, which must not run on inside the reply's emission.
    const auto stop = [r, &tooLarge, &body] {
        tooLarge = true;
        body.clear();
        QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto take = [r, &body, &tooLarge, stop] {
        if (!r->isOpen()) return;
        if (tooLarge) {
            r->readAll();
            return;
        }
        body += r->readAll();
        if (body.size() > maxDownloadBytes) stop();
    };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, &tooLarge, stop] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (!tooLarge && length.isValid() && length.toLongLong() > maxDownloadBytes) stop();
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, take);
    co_await r;
    if (!alive) co_return problem(cantReach);
    take();
    QObject::disconnect(r, nullptr, nullptr, nullptr);

    if (tooLarge) co_return problem(notACalendar);
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code == 403 || code == 404) co_return problem(notAccepted);
        if (code != 200) co_return problem(noAnswer(code));
    }
    // No answer at all, or one broken off halfway.
    if (r->error() != QNetworkReply::NoError) co_return problem(cantReach);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError() || !looksLikeCalendar(text)) co_return problem(notACalendar);
    co_return Fetched{Fetched::Kind::calendar, text};
}

} // namespace CalendarKit
