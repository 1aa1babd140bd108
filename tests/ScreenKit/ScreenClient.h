#pragma once
// Another X client for the capture tests (tests/ScreenKit/screen_window.cpp), and a way to see the
// error of a task that throws.
#include "Platform/RunningApp.h"

#include <QCoroTask>
#include <QProcess>
#include <optional>

// Another X client showing windows; gone when the object is.
class ScreenClient {
public:
    explicit ScreenClient(QStringList args) {
        m_process.setProgram(QStringLiteral(HVN_SCREEN_WINDOW));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        QByteArray out;
        for (int i = 0; i < 200 && !out.contains('\n'); ++i) {
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
        }
        const QList<QByteArray> words = out.trimmed().split(' ');
        if (words.size() >= 3 && words[0] == "READY") {
            pid = words[1].toLongLong();
            for (qsizetype i = 2; i < words.size(); ++i)
                windows.append(words[i].toUInt());
        }
    }
    ~ScreenClient() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(3000);
    }
    Platform::RunningApp app(const QString &name) const { return {pid, name, {}}; }

    qint64 pid = 0;
    QList<quint32> windows;

private:
    QProcess m_process;
};

// QCoro::waitFor never returns from a task that throws: the error comes back as a value.
template <class Error, class Work> std::optional<Error> failureOf(Work work) {
    auto run = [&]() -> QCoro::Task<std::optional<Error>> {
        try {
            co_await work();
        } catch (const Error &e) {
            co_return e;
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(run());
}
