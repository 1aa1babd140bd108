/*
 * Sends the self-tests' lines to one shared output, or as UTF-8 to standard output when none is
 * set, and lets a Report remember whether a check failed.
 */
#include "CalendarKit/SelfTest/CalendarTestsReport.h"

#include <cstdio>

namespace CalendarKit::CalendarTests {

namespace {
Output g_output;
}

void setOutput(Output output) {
    g_output = std::move(output);
}

void print(const QString &line) {
    if (g_output) {
        g_output(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool Report::check(const QString &name, bool passed) {
    print((passed ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + name);
    // Only ever cleared, so a later pass can't hide an earlier failure.
    if (!passed) m_ok = false;
    return passed;
}

void Report::fail(const QString &line) {
    print(QStringLiteral("✗ ") + line);
    m_ok = false;
}

} // namespace CalendarKit::CalendarTests
