#pragma once
// Keys pressed and typed into the app under Xvfb (xdotool), each waited for until the app has taken
// it in; the text of a date or time field, and clicks on its parts.
#include "ThemeKit/Pointer.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <functional>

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

// The screen point over the middle of `part`, a piece of the field's text as shown.
inline QPoint over(QDateTimeEdit *field, const QString &part) {
    QLineEdit *line = lineOf(field);
    const qsizetype from = line->text().indexOf(part);
    const int y = line->height() / 2;
    int left = -1, right = -1;
    for (int x = 0; x < line->width(); ++x) {
        const int at = line->cursorPositionAt(QPoint(x, y));
        if (left < 0 && at > from) left = x;
        if (at >= from + part.size()) {
            right = x;
            break;
        }
    }
    return line->mapToGlobal(QPoint((left + right) / 2, y));
}

// The screen point over the middle of the field's `index`th part as now shown (a run of letters or
// digits: what is typed may have changed the parts' places).
inline QPoint overPart(QDateTimeEdit *field, int index) {
    static const QRegularExpression runs(QStringLiteral("[\\p{L}\\p{N}]+"));
    QRegularExpressionMatchIterator it = runs.globalMatch(lineOf(field)->text());
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        if (i == index) return over(field, m.captured());
    }
    return {};
}

// A real click at `at` on the field, taken in once its release has reached the field and `until`
// (if given) holds.
inline bool clickTakenIn(QDateTimeEdit *field, QPoint at, const std::function<bool()> &until = {}) {
    struct Releases : QObject {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            seen += e->type() == QEvent::MouseButtonRelease;
            return false;
        }
    } releases;
    lineOf(field)->installEventFilter(&releases);
    const bool clicked =
        !at.isNull() && Pointer::clickAt(at) &&
        QTest::qWaitFor([&] { return releases.seen > 0 && (!until || until()); }, HvnTest::deadlineMs());
    lineOf(field)->removeEventFilter(&releases);
    return clicked;
}

// Typed as keys, with the student's moves between them: "{Right}", "{Left}" pressed, "{click 1}" a
// click on the second part as shown.
inline bool typeWithMoves(QDateTimeEdit *field, const QString &typed) {
    static const QRegularExpression move(QStringLiteral("\\{([^}]*)\\}"));
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = move.globalMatch(typed);;) {
        const QRegularExpressionMatch m = it.hasNext() ? it.next() : QRegularExpressionMatch();
        const qsizetype to = m.hasMatch() ? m.capturedStart() : typed.size();
        if (to > from && !type(typed.mid(from, to - from))) return false;
        if (!m.hasMatch()) return true;
        from = m.capturedEnd();
        const QString action = m.captured(1);
        if (action.startsWith(QLatin1String("click "))) {
            if (!clickTakenIn(field, overPart(field, action.mid(6).toInt()))) return false;
            QCoreApplication::processEvents();
        } else if (!key(action)) {
            return false;
        }
    }
}

} // namespace Typing
