// The app as a new user starts it: from the process start to the hub window mapped on the X
// server, and the resident memory (smaps_rollup) once it has idled with the window closed. Each
// run starts the real program on a fresh home; run it on a private display and bus:
//   tests/servers/dbus-run.sh tests/servers/xvfb-run.sh build/bench/bench_hub
// HVN_BENCH_IDLE_S sets the idle time (default 30 s, as a user leaves it in the tray);
// HVN_BENCH_SMAPS names a file to keep the last run's /proc/<pid>/smaps in; HVN_BENCH_PROGRAM
// measures another program the same way (a yardstick: a bare Qt tray app).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    free(r);
    return a;
}

// Waits for a top-level window at least this wide to be mapped; XCB_NONE after the time-out.
xcb_window_t waitForMap(xcb_connection_t *c, int minWidth, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            xcb_window_t mapped = XCB_NONE;
            if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY)
                mapped = reinterpret_cast<xcb_map_notify_event_t *>(e)->window;
            free(e);
            if (mapped == XCB_NONE) continue;
            xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, mapped), nullptr);
            const bool wide = g && g->width >= minWidth;
            free(g);
            if (wide) return mapped;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 5);
    }
    return XCB_NONE;
}

// What a window manager sends when the user closes a window.
void closeWindow(xcb_connection_t *c, xcb_window_t window) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = atom(c, "WM_PROTOCOLS");
    m.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    m.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
    xcb_flush(c);
}

// Resident memory of a process in MiB, from /proc/<pid>/smaps_rollup.
double residentMiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Rss:")) return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void BM_HubStartAndIdle(benchmark::State &state) {
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        state.SkipWithError("no X display: run under tests/servers/xvfb-run.sh");
        return;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    const int idleMs = qEnvironmentVariableIntValue("HVN_BENCH_IDLE_S") * 1000;
    const int idle = qEnvironmentVariableIsSet("HVN_BENCH_IDLE_S") ? idleMs : 30000;

    double rssSum = 0;
    double startRss = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess app;
        app.setProcessEnvironment(env);
        const QString other = qEnvironmentVariable("HVN_BENCH_PROGRAM");
        app.setProgram(other.isEmpty() ? QStringLiteral(HVN_APP) : other);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.setStandardOutputFile(QProcess::nullDevice());

        QElapsedTimer t;
        t.start();
        app.start();
        const xcb_window_t window = waitForMap(c, 900, 20000);
        const double startSeconds = t.nsecsElapsed() / 1e9;
        if (window == XCB_NONE) {
            app.kill();
            app.waitForFinished();
            state.SkipWithError("the hub window never mapped");
            break;
        }
        state.SetIterationTime(startSeconds);
        startRss = residentMiB(app.processId());

        state.PauseTiming();
        closeWindow(c, window);
        QThread::msleep(idle);
        const double rss = residentMiB(app.processId());
        // Where it goes, mapping by mapping, for a closer look.
        if (const QString keep = qEnvironmentVariable("HVN_BENCH_SMAPS"); !keep.isEmpty()) {
            QFile from(QStringLiteral("/proc/%1/smaps").arg(app.processId())), to(keep);
            if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate))
                to.write(from.readAll());
        }
        app.kill();
        app.waitForFinished();
        state.ResumeTiming();
        if (rss < 0) {
            state.SkipWithError("the app ended by itself");
            break;
        }
        rssSum += rss;
        ++runs;
    }
    if (runs > 0) {
        state.counters["idle_rss_MiB"] = rssSum / runs;
        state.counters["mapped_rss_MiB"] = startRss;
    }
    xcb_disconnect(c);
}
BENCHMARK(BM_HubStartAndIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
