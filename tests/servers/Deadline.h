#pragma once
// How long a test may wait for a state it needs. A wait ends as soon as the state is there, so a
// deadline only costs time when the test fails: they are set for a shared two-core machine under
// other load, not for a quiet one. HVN_TEST_TIMEOUT_SCALE (the factor the build puts on the CTest
// time-outs, e.g. for sanitizer builds) stretches every one of them alike.
#include <QSignalSpy>
#include <QTest>
#include <QtGlobal>
#include <algorithm>

namespace HvnTest {

inline int scale() {
    static const int factor = std::max(1, qEnvironmentVariableIntValue("HVN_TEST_TIMEOUT_SCALE"));
    return factor;
}

// A deadline in milliseconds for a wait a quiet machine finishes in a moment.
inline int deadlineMs(int ms = 20000) {
    return ms * scale();
}

// Waits until `spy` holds `count` signals in all, those already there included. A coroutine whose
// awaited work has finished by the time it awaits runs on without returning to the event loop, so
// its signal can come before the test starts waiting; QSignalSpy::wait() would wait for one more.
inline bool received(QSignalSpy &spy, qsizetype count = 1, int ms = deadlineMs(60000)) {
    return QTest::qWaitFor([&] { return spy.size() >= count; }, ms);
}

} // namespace HvnTest

// QTRY_* without a time of their own give up after Qt's 5 s, which a loaded machine can take for
// one start of a helper program or one OCR pass: a test that includes this header waits up to
// deadlineMs() instead.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, HvnTest::deadlineMs())
#define QTRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, HvnTest::deadlineMs())
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, HvnTest::deadlineMs())
