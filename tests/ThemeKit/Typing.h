#pragma once
// Keys pressed and typed into the app under Xvfb (xdotool), each waited for until the app has taken
// it in; the text of a date or time field.
#include "ThemeKit/Pointer.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace Typing {

using Pointer::xdotool;

// Counts the keys let go of in the app (modifiers aside), as the widget with the keyboard gets
// them: once a key's release is in, so is its press.
class Released : public QObject {
public:
    int count = 0;
    Released() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyRelease || watched != QApplication::focusWidget()) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        default:
            if (!key->isAutoRepeat()) ++count;
        }
        return false;
    }
};

// Pressed and taken in by the app.
inline bool key(const QString &keys) {
    Released released;
    return xdotool({"key", "--clearmodifiers", keys}) &&
           QTest::qWaitFor([&] { return released.count >= 1; }, HvnTest::deadlineMs());
}

// Typed as keys ("\b" is a press of Backspace), and taken in by the app.
inline bool type(const QString &text) {
    Released released;
    const QStringList pieces = text.split(QLatin1Char('\b'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0 && !xdotool({"key", "BackSpace"})) return false;
        if (!pieces[i].isEmpty() && !xdotool({"type", "--delay", "20", pieces[i]})) return false;
    }
    return QTest::qWaitFor([&] { return released.count >= text.size(); }, HvnTest::deadlineMs());
}

inline QLineEdit *lineOf(QDateTimeEdit *field) {
    return field->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace Typing
