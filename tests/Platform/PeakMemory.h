#pragma once
// The process's resident memory and its high-water mark (Linux: VmRSS and VmHWM of
// /proc/self/status), with the mark reset to the current use, so one step's peak can be read.
#include <QByteArray>
#include <QFile>

namespace PeakMemory {

// In bytes; 0 when the field can't be read.
inline qint64 field(const QByteArray &name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

inline qint64 resident() {
    return field("VmRSS");
}

inline qint64 peak() {
    return field("VmHWM");
}

// Resets the high-water mark to what the process holds now; false when the kernel refused.
inline bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// AddressSanitizer keeps freed blocks in quarantine and pads every block: memory figures of a
// sanitized build say nothing of the program's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool measurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool measurable = false;
#else
constexpr bool measurable = true;
#endif
#else
constexpr bool measurable = true;
#endif

inline qint64 megabytes(qint64 bytes) {
    return bytes / (1024 * 1024);
}

} // namespace PeakMemory
