#pragma once
// What the updater is doing or has found; drives the update window.
#include <QString>

namespace Halvenor {

struct UpdateState {
    enum class Kind { idle, checking, upToDate, available, downloading, ready, installing, failed, whatsNew };

    Kind kind = Kind::idle;
    double fraction = 0; // downloading only
    QString message;     // failed only

    static UpdateState idle() { return {}; }
    static UpdateState checking() { return {Kind::checking}; }
    static UpdateState upToDate() { return {Kind::upToDate}; }
    static UpdateState available() { return {Kind::available}; }
    static UpdateState downloading(double fraction) { return {Kind::downloading, fraction}; }
    static UpdateState ready() { return {Kind::ready}; }
    static UpdateState installing() { return {Kind::installing}; }
    static UpdateState failed(const QString &message) { return {Kind::failed, 0, message}; }
    static UpdateState whatsNew() { return {Kind::whatsNew}; }

    bool is(Kind k) const { return kind == k; }
    // Same case, and for the two cases with a value, equal values.
    bool operator==(const UpdateState &other) const;
    // "downloading(0.5)", "failed(…)": for test output.
    QString toString() const;
};

} // namespace Halvenor
