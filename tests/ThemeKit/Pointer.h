#pragma once
// The real pointer and keyboard under Xvfb, driven through xdotool (XTEST), for tests that need X
// input events rather than Qt's synthetic ones; and the small X tools (xprop, xdotool's queries)
// those tests read the window manager with.
#include "servers/Deadline.h"

#include <QCursor>
#include <QPoint>
#include <QProcess>
#include <QWidget>

namespace Pointer {

// Runs a program to its end: whether it ended by itself with status 0.
inline bool run(const QStringList &args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    return p.waitForFinished(HvnTest::deadlineMs()) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == 0;
}

// What a program printed, trimmed; empty when it failed to run.
inline QString output(const QStringList &args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(HvnTest::deadlineMs())) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline bool xdotool(const QStringList &args) {
    return run(QStringList{QStringLiteral("xdotool")} + args);
}

// Moves the pointer to a place on the screen and waits until Qt has seen it there. (xdotool's own
// --sync never returns when the pointer is there already.)
inline bool moveTo(QPoint at) {
    if (!xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())})) return false;
    return QTest::qWaitFor([&] { return QCursor::pos() == at; }, HvnTest::deadlineMs());
}

// Over the widget's middle.
inline bool pointAt(const QWidget *w) {
    return moveTo(w->mapToGlobal(w->rect().center()));
}

inline bool clickAt(QPoint at) {
    return moveTo(at) && xdotool({"click", "1"});
}

} // namespace Pointer
