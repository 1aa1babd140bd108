#include "CalendarKit/Engine/Clock.h"

#include "Platform/Env.h"

#include <atomic>

namespace CalendarKit::Clock {

std::optional<QDateTime> parseFake(const QString &text) {
    // Local times that a spring-forward gap skips come back invalid, like malformed text.
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!t.isValid()) return std::nullopt;
    return t.toUTC();
}

// Function-local statics: exactly one thread initialises each, any other waits for it.
std::optional<QDateTime> fake() {
    static const std::optional<QDateTime> value = [] {
        const std::optional<QString> text = Platform::Env::value("BQ_FAKE_NOW");
        return text ? parseFake(*text) : std::nullopt;
    }();
    return value;
}

QDateTime started() {
    static const QDateTime value = QDateTime::currentDateTimeUtc();
    return value;
}

namespace {
std::atomic<qint64> pinnedAdvance{0};
}

void advancePinned(qint64 msecs) {
    pinnedAdvance += msecs;
}

QDateTime now() {
    if (const std::optional<QDateTime> &pinned = fake())
        return pinned->addMSecs(started().msecsTo(QDateTime::currentDateTimeUtc()) + pinnedAdvance);
    return QDateTime::currentDateTimeUtc();
}

} // namespace CalendarKit::Clock
