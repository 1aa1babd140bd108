#pragma once
// The screen reader of a test: tests/servers/atspi-reader.py (or another listener script in
// tests/servers that speaks the same way) in a process of its own, asked one JSON line at a time
// over the real AT-SPI bus (run the test under atspi-run.sh). While it waits for an answer this
// process runs its event loop, so Qt's bridge answers the reader's calls.
#include "ThemeKit/Pointer.h"
#include "servers/Deadline.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <functional>

namespace HvnTest {

// Runs the event loop until `done`, looked at whenever `sender` sends `signal`.
template <typename Sender, typename Signal>
bool waitUntil(const std::function<bool()> &done, Sender *sender, Signal signal, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

class AtspiReader {
public:
    // Reads this process, or the one of `pid`.
    bool start(const QString &script = QStringLiteral("atspi-reader.py"), qint64 pid = 0) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(HVN_SERVERS "/") + script,
                         QString::number(pid ? pid : QCoreApplication::applicationPid())});
        return m_process.waitForStarted(deadlineMs()) && answer().value("ready").toBool();
    }
    ~AtspiReader() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) m_process.kill();
    }
    QJsonObject ask(const QByteArray &command) {
        m_process.write(command + '\n');
        return answer();
    }
    // Asks until `done` holds for the answer (an event crosses the bus after the call that sent it).
    QJsonObject askUntil(const QByteArray &command, const std::function<bool(const QJsonObject &)> &done) {
        QJsonObject read;
        (void)QTest::qWaitFor(
            [&] {
                read = ask(command);
                return done(read);
            },
            deadlineMs());
        return read;
    }
    // The object with the keyboard once it is the one named `name` (the focus event crosses the
    // bus after the key).
    QJsonObject focusOn(const QString &name) {
        return askUntil("focus", [&](const QJsonObject &read) {
            return read.value("name").toString() == name || read.contains("error");
        });
    }

    // What went out of `secret` since the last asking, in events and in text queries of the
    // password fields of the active window; one line each.
    QStringList leaks(const QString &secret, int *fields = nullptr) {
        const QJsonObject o = ask("secret " + secret.toUtf8());
        if (o.contains("error")) return {o.value("error").toString()};
        if (fields) *fields = o.value("fields").toInt();
        QStringList out;
        for (const QJsonValue &leak : o.value("leaks").toArray())
            out << QString::fromUtf8(QJsonDocument(leak.toObject()).toJson(QJsonDocument::Compact));
        return out;
    }

private:
    QJsonObject answer() {
        // An event loop of its own, not a polling wait: each call of the reader is answered at once.
        // The reader's own deadline comes first; this one only ends a reader that hangs.
        if (!waitUntil([this] { return m_process.canReadLine(); }, &m_process,
                       &QProcess::readyReadStandardOutput, deadlineMs(60000)))
            return {{"error", "the reader did not answer"}};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }
    QProcess m_process;
};

// Whether Qt has handled a key: its release came to a widget. A Tab or Backtab release stands for
// either: Shift+Tab arrives as Backtab, and its release as Tab when Shift went up first.
class KeySeen : public QObject {
public:
    explicit KeySeen(int key)
        : m_key(key) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeySeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool seen = false;

    // Runs the event loop until the release has come, or the deadline has passed.
    bool wait(int ms) {
        if (seen) return true;
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
        return seen;
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyRelease || !watched->isWidgetType()) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        const auto tab = [](int k) { return k == Qt::Key_Tab || k == Qt::Key_Backtab; };
        if (key == m_key || (tab(m_key) && tab(key))) {
            seen = true;
            if (m_loop) m_loop->quit();
        }
        return false;
    }

private:
    int m_key;
    QEventLoop *m_loop = nullptr;
};

// A real key press (xdotool's name for it), waited for until Qt has handled it (`qtKey`).
inline bool press(const QString &key, int qtKey) {
    KeySeen seen(qtKey);
    return Pointer::xdotool({"key", key}) && seen.wait(deadlineMs());
}

// A JSON array of strings, as a list.
inline QStringList strings(const QJsonValue &v) {
    QStringList out;
    for (const QJsonValue &s : v.toArray())
        out << s.toString();
    return out;
}

} // namespace HvnTest
