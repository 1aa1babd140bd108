#pragma once
// The real pointer under Xvfb, moved and pressed through xdotool, for the look's tests that need X
// button events rather than Qt's synthetic ones.
#include "servers/Deadline.h"

#include <QCursor>
#include <QProcess>
#include <QWidget>

namespace Pointer {

inline bool run(const QStringList &args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Moves the pointer to a place on the screen and waits until Qt has seen it there.
inline bool moveTo(QPoint at) {
    if (!run({"xdotool", "mousemove", QString::number(at.x()), QString::number(at.y())})) return false;
    return QTest::qWaitFor([&] { return QCursor::pos() == at; }, HvnTest::deadlineMs());
}

// Over the widget's middle.
inline bool pointAt(const QWidget *w) {
    return moveTo(w->mapToGlobal(w->rect().center()));
}

} // namespace Pointer
