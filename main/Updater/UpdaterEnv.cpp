/*
 * Turns environment text into numbers and timer intervals: number() falls back when parseNumber
 * refuses the text, and repeatMs() builds on waitMs().
 */
#include "main/Updater/UpdaterEnv.h"

#include "Platform/Env.h"

#include <QChar>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace Halvenor::UpdaterEnv {

std::optional<double> parseNumber(const QString &text) {
    // strtod_l would skip leading white space itself, so it is refused here.
    if (text.isEmpty() || text.front().isSpace()) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // The app runs under the user's locale; the number syntax must not follow it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, c);
    // No number at all leaves end at the start; "5s" leaves it on the "s".
    if (end == bytes.constData() || *end != '\0') return std::nullopt;
    return value;
}

double number(const char *name, double fallback) {
    const auto text = Platform::Env::value(name);
    if (!text) return fallback;
    return parseNumber(*text).value_or(fallback);
}

std::optional<int> waitMs(double seconds) {
    if (std::isnan(seconds) || seconds <= 0) return 0;
    // Rounds up, so 0.0004 s waits 1 ms instead of 0.
    const double ms = std::ceil(seconds * 1000.0);
    // Compared as a double, since casting an out-of-range value to int is undefined.
    if (!std::isfinite(ms) || ms > double(INT_MAX)) return std::nullopt;
    return int(ms);
}

std::optional<int> repeatMs(double seconds) {
    // waitMs would turn NaN into 0, which would then repeat every second.
    if (std::isnan(seconds)) return std::nullopt;
    const std::optional<int> ms = waitMs(seconds);
    if (!ms) return std::nullopt;
    return std::max(*ms, 1000);
}

bool logOn() {
    return Platform::Env::isSet("HVN_UPDATE_LOG");
}

bool testOn() {
    return Platform::Env::isSet("HVN_UPDATE_TEST");
}

bool noRelaunch() {
    return Platform::Env::isSet("HVN_UPDATE_NO_RELAUNCH");
}

} // namespace Halvenor::UpdaterEnv
