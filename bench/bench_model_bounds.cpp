// The model clients' answer bounds under a server that never stops: every answer shape (whole or
// streamed; chunked, with a Content-Length, or closed by the server) through the Claude client and
// the local model client, with the main thread free or kept busy, RUNS times each. A run passes
// when it ends with the sentence for an answer that broke off and the process grew by less than
// 100 MB on the way. The server is a plain blocking writer on loopback that sends 64 KiB pieces as
// fast as the kernel takes them.
//
// Run: bench_model_bounds [RUNS=50]
// A loaded machine as well: pin it beside busy loops and lower its priority, e.g.
//   for c in 6 7; do timeout 900 taskset -c $c sh -c 'while :; do :; done' & done
//   taskset -c 6,7 nice -n 10 bench_model_bounds 50
#include "Platform/BusyLoop.h"
#include "Platform/ClaudeClient.h"
#include "Platform/ClaudeStream.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/NetworkError.h"
#include "Platform/PeakMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// None of the three lets an answer finish properly: chunked never sends the closing empty chunk,
// length promises 100000000000 bytes, about 950 times the allowed growth, and close gives no size
// at all.
enum class Framing { chunked, length, close };

constexpr qint64 allowedGrowth = 100 * 1024 * 1024;
// Past this the server stops, so a run that fills memory ends instead of taking the machine.
constexpr qint64 stopGrowth = 600 * 1024 * 1024;
constexpr qsizetype piece = 64 * 1024;

struct Shape {
    bool claude;
    bool streamed;
    Framing framing;
};

// The block the server repeats. For a whole answer it is bare text that carries on the JSON string
// opened by startOf(). For a streamed one it is a complete event, blank line included, so a unit
// is a little longer than piece.
QByteArray unitOf(const Shape &s) {
    const QByteArray text(piece, 'x');
    if (!s.streamed) return text;
    if (s.claude)
        return R"(event: content_block_delta
data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" +
               text + "\"}}\n\n";
    return R"(data: {"id":"c1","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":")" +
           text + "\"},\"finish_reason\":null}]}\n\n";
}

// A whole answer opens a JSON string that nothing closes, so the document can't be parsed however
// much arrives. The local stream needs no opening and gives an empty array, which answer() must
// leave unframed.
QByteArray startOf(const Shape &s) {
    if (s.streamed)
        return s.claude ? QByteArray("event: message_start\ndata: {\"type\":\"message_start\"}\n\n")
                        : QByteArray();
    return s.claude ? QByteArray(R"({"id":"msg_01","type":"message","content":[{"type":"text","text":")")
                    : QByteArray(R"({"choices":[{"message":{"role":"assistant","content":")");
}

// One connection at a time: reads a request, answers the model list whole, and anything else
// with the shape's endless answer until the client hangs up or stop() is called.
class FloodServer {
public:
    explicit FloodServer(Shape shape)
        : m_shape(shape) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 from the zeroed address, so the kernel picks a free one and
        // getsockname() below reads it back for port().
        if (bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(m_listen, 8) != 0) {
            perror("listen");
            std::exit(2);
        }
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, once the socket listens and the port is known, because serve() uses
        // m_listen at once.
        m_thread = std::thread([this] { serve(); });
    }
    // The join comes before the close, so the thread can't poll or accept on a descriptor that is
    // already closed.
    ~FloodServer() {
        m_quit = true;
        m_thread.join();
        close(m_listen);
    }
    int port() const { return m_port; }
    // The flag stays set until resume(), and sendAll() refuses to send anything meanwhile, the
    // model list included.
    void stop() { m_stop = true; }
    void resume() { m_stop = false; }

private:
    void serve() {
        while (!m_quit) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms limit brings an idle server back to the m_quit check, which the
            // destructor's join waits for.
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept(m_listen, nullptr, nullptr);
            if (c < 0) continue;
            answer(c);
            close(c);
        }
    }
    // True means the kernel took every byte; false means the client hung up or a flag was set, and
    // the caller drops the connection. A short send only moves the position forward.
    bool sendAll(int c, const QByteArray &bytes) {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (m_stop || m_quit) return false;
            pollfd p{c, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            // MSG_NOSIGNAL turns a client's hang-up into an error return. Without it SIGPIPE would
            // end the whole benchmark, as the server runs in the same process.
            const ssize_t n = send(c, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += n;
        }
        return true;
    }
    void answer(int c) {
        QByteArray in;
        char buffer[16384];
        qsizetype headEnd = -1;
        qsizetype length = 0;
        while (true) {
            pollfd p{c, POLLIN, 0};
            // A client silent for 2 seconds is given up without an answer, so it can't block the
            // next connection.
            if (m_quit || poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = recv(c, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            in.append(buffer, n);
            if (headEnd < 0) {
                headEnd = in.indexOf("\r\n\r\n");
                if (headEnd < 0) continue;
                // Lowercased because header names may come in any case. The check against headEnd
                // keeps the same words inside the body from being taken for the header. Without
                // the header the length stays 0.
                const qsizetype at = in.toLower().indexOf("content-length:");
                if (at >= 0 && at < headEnd)
                    length = in.mid(at + 15, in.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            }
            // With headEnd at 196 and a body of 50 bytes, the request is complete at 196 + 4 + 50
            // = 250 bytes; the 4 is the blank line's "\r\n\r\n".
            if (in.size() >= headEnd + 4 + length) break;
        }
        if (in.startsWith("GET /v1/models")) {
            const QByteArray list = R"({"object":"list","data":[{"id":"tiny","object":"model"}]})";
            sendAll(c, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                           QByteArray::number(list.size()) + "\r\nConnection: close\r\n\r\n" + list);
            return;
        }
        const bool chunked = m_shape.framing == Framing::chunked;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " +
                          QByteArray(m_shape.streamed ? "text/event-stream" : "application/json") + "\r\n";
        if (chunked) head += "Transfer-Encoding: chunked\r\n";
        if (m_shape.framing == Framing::length) head += "Content-Length: 100000000000\r\n";
        head += "Connection: close\r\n\r\n";
        // A chunk is its size in hex, a line break, the bytes and another line break: a unit of
        // 65536 bytes starts with "10000".
        const auto frame = [chunked](const QByteArray &b) {
            return chunked ? QByteArray::number(b.size(), 16) + "\r\n" + b + "\r\n" : b;
        };
        const QByteArray start = startOf(m_shape);
        // An empty start must not be framed: as a chunk it would read "0\r\n\r\n", which ends the
        // body, and the client would see a finished answer.
        if (!sendAll(c, head + (start.isEmpty() ? QByteArray() : frame(start)))) return;
        // Built once and sent again and again, so the server's own share of the measured memory
        // doesn't grow with the answer.
        const QByteArray unit = frame(unitOf(m_shape));
        while (sendAll(c, unit)) {
        }
    }

    Shape m_shape;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

// Runs the task to its end in a nested event loop and leaves the outcome in end, which must come
// in empty. Any exception becomes text here, so a run can't end the program by throwing.
template <class T> void settle(QCoro::Task<T> task, QString &end) {
    QEventLoop loop;
    // The closure needs a name: the coroutine reaches its captures through it after each
    // suspension, and a temporary would be gone by then.
    auto body = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
            end = QStringLiteral("no error");
        } catch (const Platform::NetworkError &e) {
            end = e.description();
        } catch (const std::exception &e) {
            end = QStringLiteral("another error: ") + QString::fromUtf8(e.what());
        }
        loop.quit();
    };
    QCoro::Task<> running = body();
    // A QCoro task starts running when called. If it has already finished, its quit() came before
    // exec() and did nothing, so entering the loop now would wait forever; a filled end tells that
    // case.
    if (end.isEmpty()) loop.exec();
}

// Lines are handed to the reader one by one. An error thrown while opening or reading passes
// through to settle().
QCoro::Task<void> claudeStreamed() {
    std::unique_ptr<Platform::HttpLines> lines = co_await Platform::ClaudeClient::open(
        QStringLiteral("sk-bench"), Platform::ClaudeClient::body(QStringLiteral("s"), {}, {}, true), 60s);
    Platform::ClaudeStream reading;
    while (const std::optional<QByteArray> line = co_await lines->nextLine())
        reading.read(*line);
}

QString runOnce(const Shape &s) {
    QString end;
    if (s.claude && s.streamed) {
        settle(claudeStreamed(), end);
    } else if (s.claude) {
        settle(Platform::ClaudeClient::send(QStringLiteral("sk-bench"),
                                            Platform::ClaudeClient::body(QStringLiteral("s"), {}), 60s),
               end);
    } else if (s.streamed) {
        settle(Platform::LocalModelClient::stream(
                   {Platform::LocalModelClient::message(QStringLiteral("user"), QStringLiteral("Hi"))}, {}),
               end);
    } else {
        settle(Platform::LocalModelClient::complete(
                   {Platform::LocalModelClient::message(QStringLiteral("user"), QStringLiteral("Hi"))},
                   QStringLiteral("s"), QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}}),
               end);
    }
    return end;
}

const char *framingName(Framing f) {
    switch (f) {
    case Framing::chunked:
        return "chunked";
    case Framing::length:
        return "length";
    case Framing::close:
        return "close";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir config;
    // Set before the application exists, so settings kept under the configuration directory land
    // in the temporary one and not in the user's own.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    // atoi() gives 0 for text that isn't a number, so "abc" means one run, as "0" does.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    if (!PeakMemory::measurable || !PeakMemory::resetPeak()) {
        std::fprintf(stderr, "no peak memory to read here\n");
        return 2;
    }
    std::printf("%-7s %-9s %-8s %-6s %9s %8s %13s %9s\n", "client", "answer", "framing", "main", "broke off",
                "others", "max growth MB", "max ms");
    int failures = 0;
    // 2 clients x 2 answers x 3 framings x 2 main thread states make 24 rows, or 1200 runs at the
    // default 50.
    for (const bool claude : {true, false})
        for (const bool streamed : {false, true})
            for (const Framing framing : {Framing::chunked, Framing::length, Framing::close})
                for (const bool starved : {false, true}) {
                    const Shape shape{claude, streamed, framing};
                    FloodServer server(shape);
                    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
                    Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, base);
                    Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, base);
                    int brokeOff = 0;
                    qint64 maxGrowth = 0;
                    qint64 maxMs = 0;
                    QString other;
                    for (int i = 0; i < runs; ++i) {
                        // Gives freed heap back to the system before the baseline is read.
                        // Otherwise memory left from the last run would count as idle, and reusing
                        // it would hide this run's growth.
                        malloc_trim(0);
                        PeakMemory::resetPeak();
                        const qint64 idle = PeakMemory::resident();
                        QTimer guard;
                        // Fires in the event loop that settle() runs. A run stopped here has
                        // passed 600 MB, so it fails on growth whatever its sentence.
                        QObject::connect(&guard, &QTimer::timeout, [&] {
                            if (PeakMemory::resident() - idle > stopGrowth) server.stop();
                        });
                        guard.start(10);
                        QElapsedTimer clock;
                        clock.start();
                        QString end;
                        {
                            // The scope ends the busy loop right after the run, before the figures
                            // are taken.
                            std::optional<BusyLoop> busy;
                            if (starved) busy.emplace();
                            end = runOnce(shape);
                        }
                        guard.stop();
                        // Without this, one stopped run would leave the flag set and cut off every
                        // later answer in the row at its first send.
                        server.resume();
                        // The peak, not the present size, so memory already freed by the end of
                        // the run still counts.
                        const qint64 growth = PeakMemory::peak() - idle;
                        maxGrowth = std::max(maxGrowth, growth);
                        maxMs = std::max(maxMs, clock.elapsed());
                        // Both conditions must hold: the right sentence after growing 120 MB is
                        // still a failure. Only the first failure of a row is kept for printing.
                        if (end == QLatin1String("The answer broke off.") && growth < allowedGrowth)
                            ++brokeOff;
                        else if (other.isEmpty())
                            other = end + QStringLiteral(", grew ") +
                                    QString::number(PeakMemory::megabytes(growth)) + QStringLiteral(" MB");
                    }
                    failures += runs - brokeOff;
                    std::printf("%-7s %-9s %-8s %-6s %6d/%-3d %8d %13lld %9lld%s%s\n",
                                claude ? "Claude" : "local", streamed ? "streamed" : "whole",
                                framingName(framing), starved ? "busy" : "free", brokeOff, runs,
                                runs - brokeOff, PeakMemory::megabytes(maxGrowth), maxMs,
                                other.isEmpty() ? "" : "  first other: ", qPrintable(other));
                    std::fflush(stdout);
                }
    // Status 1 means some run failed; 2, returned or passed to exit() earlier, means nothing could
    // be measured or served.
    return failures == 0 ? 0 : 1;
}
