#pragma once
// How the school tool's self-test modes report: plain lines on standard output (or wherever a test
// sends them), "✓ " before a passed check, "✗ " before a failed one, and whether anything failed.
#include <QString>
#include <functional>

namespace CalendarKit::CalendarTests {

using Output = std::function<void(const QString &line)>;

// Where print() goes; an empty output means standard output.
void setOutput(Output output);
// One line; written at once, so piped output keeps up with the run.
void print(const QString &line);

class Report {
public:
    // "✓ name" when it passed, else "✗ name" and the report has failed.
    bool check(const QString &name, bool passed);
    // "✗ line" and the report has failed.
    void fail(const QString &line);
    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
};

} // namespace CalendarKit::CalendarTests
