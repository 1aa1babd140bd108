// Every model client against hostile loopback servers: one that streams for ever, one that sends a
// 200 MB answer, one that drips just fast enough to beat the idle time-out, one that floods big
// chunks as fast as they are read (also with the main thread kept busy, as on a loaded machine).
// Each run must end with the sentence for an answer that broke off, and hold little memory on the
// way.
#include "EmailKit/Brain/AppleBrain.h"
#include "EmailKit/Brain/ClaudeBrain.h"
#include "Platform/AwaitTask.h"
#include "Platform/BusyLoop.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/ModelHttp.h"
#include "Platform/NetworkError.h"
#include "Platform/PeakMemory.h"
#include "ScreenKit/Core/AppleChat.h"
#include "ScreenKit/Core/ClaudeChat.h"
#include "servers/FakeHttpServer.h"
#include "servers/TestCertificates.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <malloc.h>

using namespace std::chrono_literals;

namespace {

enum class Client { claudeBrain, localBrain, claudeChat, localChat };
enum class Server { endless, huge, drip, flood };

const QString key = QStringLiteral("sk-bounds-1234");
constexpr qint64 hugeBytes = 200 * 1024 * 1024;
constexpr qint64 allowedGrowth = 100 * 1024 * 1024;
constexpr auto dripDeadline = 400ms;
constexpr qsizetype floodChunk = 64 * 1024;

QByteArray claudeDelta(const QString &text) {
    const QJsonObject event{{"type", "content_block_delta"},
                            {"index", 0},
                            {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}};
    return "event: content_block_delta\ndata: " + QJsonDocument(event).toJson(QJsonDocument::Compact) +
           "\n\n";
}

QByteArray localChunk(const QString &text) {
    const QJsonObject delta{{"content", text}};
    return "data: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":" +
           QJsonDocument(delta).toJson(QJsonDocument::Compact) + ",\"finish_reason\":null}]}\n\n";
}

// A whole answer's body that never gets to its end: the start of a JSON answer and then text.
QByteArray wholeStart(bool claude) {
    return claude ? QByteArray(R"({"id":"msg_01","type":"message","content":[{"type":"text","text":")")
                  : QByteArray(R"({"choices":[{"message":{"role":"assistant","content":")");
}

FakeHttpServer::Script hostile(Server server, bool claude, bool streamed) {
    const QByteArray type = streamed ? "text/event-stream" : "application/json";
    const QByteArray words =
        server == Server::flood ? QByteArray(floodChunk, 'x') : QByteArray("word ").repeated(40);
    const QByteArray unit =
        streamed ? (claude ? claudeDelta(QString::fromLatin1(words)) : localChunk(QString::fromLatin1(words)))
                 : words;
    const QList<FakeHttpServer::Piece> start{
        {streamed ? (claude ? QByteArray("event: message_start\ndata: {\"type\":\"message_start\"}\n\n")
                            : localChunk(QString()))
                  : wholeStart(claude),
         0}};
    switch (server) {
    case Server::endless:
    case Server::flood:
        return FakeHttpServer::endless(200, start, type, unit);
    case Server::huge:
        return FakeHttpServer::huge(200, unit, hugeBytes, type);
    case Server::drip:
        break;
    }
    return FakeHttpServer::endless(200, start, type, unit, 20);
}

QByteArray modelList() {
    return R"({"object":"list","data":[{"id":"tiny","object":"model"}]})";
}

EmailKit::MailMessage message() {
    EmailKit::MailMessage m;
    m.uid = 7;
    m.fromName = QStringLiteral("Ms Rivera");
    m.fromAddress = QStringLiteral("rivera@lincoln.edu");
    m.replyTo = m.fromAddress;
    m.subject = QStringLiteral("Field trip form");
    m.date = QDateTime(QDate(2026, 12, 14), QTime(8, 30), Qt::UTC);
    m.body = QStringLiteral("Please return the signed form by Friday.");
    return m;
}

// How the client's run ended: the failure's sentence, or "no error".
QString runOf(Client client) {
    // Only the length is kept: a list of every text so far would itself grow without bound.
    qsizetype shown = 0;
    const auto update = [&shown](const QString &text) { shown = text.size(); };
    try {
        switch (client) {
        case Client::claudeBrain:
            awaitTask(EmailKit::ClaudeBrain(key).analyze(message(), QString(), QString()));
            break;
        case Client::localBrain:
            awaitTask(EmailKit::AppleBrain().analyze(message(), QString(), QString()));
            break;
        case Client::claudeChat: {
            ScreenKit::ClaudeChat chat(key, std::nullopt, ScreenKit::AnswerLength::detailed);
            awaitTask(chat.send(QStringLiteral("Hi"), update));
            break;
        }
        case Client::localChat: {
            ScreenKit::AppleChat chat(std::nullopt, ScreenKit::AnswerLength::detailed);
            awaitTask(chat.send(QStringLiteral("Hi"), update));
            break;
        }
        }
    } catch (const Platform::NetworkError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QStringLiteral("another error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

// A server on a thread of its own, as a real one runs in a process of its own: the test's thread is
// left to the client, whose pace decides how fast bytes come in.
class ServerThread {
public:
    ServerThread(const QString &certDir, FakeHttpServer::Handler handler) {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_anchor,
            [&] {
                m_server = new FakeHttpServer(certDir);
                m_server->onRequest(std::move(handler));
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread() {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString base() const { return m_server->base(); }
    // Ends every answer the server is sending; from any thread.
    void dropAll() {
        QMetaObject::invokeMethod(&m_anchor, [this] { m_server->dropAll(); });
    }

private:
    QThread m_thread;
    QObject m_anchor;
    FakeHttpServer *m_server = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Client)
Q_DECLARE_METATYPE(Server)

class TstModelBounds : public QObject {
    Q_OBJECT
    QTemporaryDir m_certs;
    QTemporaryDir m_config;

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        const QList<QSslCertificate> ca = makeTestCertificates(m_certs.path());
        QVERIFY(!ca.isEmpty());
        Platform::ModelHttp::addCaCertificates(ca);
        QVERIFY2(PeakMemory::resetPeak() && PeakMemory::peak() > 0, "no peak memory to read");
    }

    void hostileAnswerBreaksOff_data() {
        QTest::addColumn<Client>("client");
        QTest::addColumn<Server>("server");
        QTest::addColumn<bool>("starved");
        const QList<std::pair<const char *, Client>> clients{{"Claude mail brain", Client::claudeBrain},
                                                             {"local mail brain", Client::localBrain},
                                                             {"Claude screen chat", Client::claudeChat},
                                                             {"local screen chat", Client::localChat}};
        const QList<std::pair<const char *, Server>> servers{{"streams for ever", Server::endless},
                                                             {"sends 200 MB", Server::huge},
                                                             {"drips", Server::drip},
                                                             {"floods 64 KiB chunks", Server::flood}};
        for (const auto &[clientName, client] : clients) {
            for (const auto &[serverName, server] : servers)
                QTest::addRow("%s, %s", clientName, serverName) << client << server << false;
            // Qt's network thread must know its read-ahead before the first byte: a slow main
            // thread tells it late.
            QTest::addRow("%s, floods 64 KiB chunks, main thread busy", clientName)
                << client << Server::flood << true;
        }
    }
    void hostileAnswerBreaksOff() {
        QFETCH(Client, client);
        QFETCH(Server, server);
        QFETCH(bool, starved);
        const bool claude = client == Client::claudeBrain || client == Client::claudeChat;
        const bool streamed = client == Client::claudeChat || client == Client::localChat;
        const FakeHttpServer::Script script = hostile(server, claude, streamed);
        // A flood over TLS, slowed by its encryption, did not show the fault; over plain http (which
        // a loopback address may use) it shows for either client.
        const bool tls = claude && server != Server::flood;
        ServerThread hostileServer(tls ? m_certs.path() : QString(),
                                   [script](const FakeHttpServer::Request &r) {
                                       if (r.path == "/v1/models")
                                           return FakeHttpServer::answer(200, modelList());
                                       return script;
                                   });
        Platform::Defaults::setValue(claude ? Platform::ClaudeClient::baseUrlKey
                                            : Platform::LocalModelClient::baseUrlKey,
                                     hostileServer.base());
        // Only the deadline can end a drip, so the test shortens it; the size cap is the real one.
        if (server == Server::drip)
            Platform::ModelHttp::setAnswerBounds(Platform::ModelHttp::maxAnswerBytes, dripDeadline);
        const auto restore = qScopeGuard([] { Platform::ModelHttp::setAnswerBounds(); });

        // What earlier runs freed goes back first, so the growth below is this run's.
        malloc_trim(0);
        QVERIFY(PeakMemory::resetPeak());
        const qint64 idle = PeakMemory::resident();
        // Memory filling without bound must not take the machine down with the test: past the
        // allowed growth the server stops, which ends the run.
        QTimer guard;
        bool overgrown = false;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (overgrown || PeakMemory::resident() - idle < allowedGrowth) return;
            overgrown = true;
            hostileServer.dropAll();
        });
        if (PeakMemory::measurable) guard.start(10);
        QElapsedTimer clock;
        clock.start();
        QString end;
        {
            std::optional<BusyLoop> busy;
            if (starved) busy.emplace();
            end = runOf(client);
        }
        guard.stop();
        const qint64 elapsed = clock.elapsed();
        const qint64 peak = PeakMemory::peak();
        qInfo("%s: idle %lld MB, peak %lld MB, %lld ms", QTest::currentDataTag(), PeakMemory::megabytes(idle),
              PeakMemory::megabytes(peak), elapsed);

        QVERIFY2(!overgrown, "grew past the allowed growth; the server was stopped");
        QCOMPARE(end, QStringLiteral("The answer broke off."));
        if (PeakMemory::measurable)
            QVERIFY2(peak - idle < allowedGrowth,
                     qPrintable(QStringLiteral("grew by %1 MB").arg(PeakMemory::megabytes(peak - idle))));
        if (server == Server::drip) {
            QVERIFY2(elapsed >= dripDeadline.count() - 50, qPrintable(QString::number(elapsed)));
            QVERIFY2(elapsed < dripDeadline.count() + 3000, qPrintable(QString::number(elapsed)));
        }
    }
};

QTEST_MAIN(TstModelBounds)
#include "tst_model_bounds.moc"
