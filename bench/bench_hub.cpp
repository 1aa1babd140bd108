// The app as a new user starts it: from the process start to the hub window mapped on the X
// server, and the resident memory (smaps_rollup) once it has idled with the window closed. Each
// run starts the real program on a fresh home; run it on a private display and bus:
//   tests/servers/dbus-run.sh tests/servers/xvfb-run.sh build/bench/bench_hub --benchmark_repetitions=5
// Three settings: the school tool alone (the mail and screen tools switched off); all three tools
// switched on with a school day under way (the fixture school, the clock pinned mid-class so the
// countdown shows minutes), the screen tool's welcome already seen, as at every start after the
// first; and the same on the very first start, when the screen tool opens its panel and reads the
// screen once. It also counts the wake-ups of the idle process over the next minute (context
// switches of all its threads, and of the main thread alone: each time a thread wakes, it sleeps
// again) and, with all tools on, whether any text-recognition library or language data is mapped.
// Each figure comes with its median, minimum and maximum over the repetitions: a burst of wake-ups
// in one round shows in the maximum, not in the median.
// HVN_BENCH_IDLE_S sets the idle time (default 30 s, as a user leaves it in the tray);
// HVN_BENCH_WAKE_S the span wake-ups are counted over (default 60 s); HVN_BENCH_THREADS=1 prints
// each thread's wake-ups; HVN_BENCH_TRACE names a file for five seconds of strace of the app's
// main thread, taken when it woke more than twice a second; HVN_BENCH_SMAPS names a file to keep
// the last run's /proc/<pid>/smaps in; HVN_BENCH_PROGRAM measures another program (with its
// arguments) in the app's place, such as "bare_tray_libs --text". Every run is paired with one of
// bare_tray (a bare Qt 6 Widgets app with one tray icon) and the ratios are reported.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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

// A figure of a process's memory in MiB ("Rss:", "Pss:"), from /proc/<pid>/smaps_rollup.
double memoryMiB(qint64 pid, const QByteArray &key = "Rss:") {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double residentMiB(qint64 pid) {
    return memoryMiB(pid);
}

// One thread's context switches, keyed by its id and start time: a thread id used again by a
// later thread is another key, and a name the thread gives itself meanwhile changes nothing.
struct ThreadSwitches {
    QString name;
    qint64 switches = 0;
};

QMap<QString, ThreadSwitches> switchesByThread(qint64 pid) {
    QMap<QString, ThreadSwitches> out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) continue;
        // The fields after the name in parentheses (which may hold blanks) start with the 3rd;
        // the 22nd is the start time.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 20) continue;
        ThreadSwitches t;
        for (const QByteArray &l : status.readAll().split('\n')) {
            if (l.startsWith("Name:")) t.name = QString::fromUtf8(l.mid(5).trimmed());
            if (l.startsWith("voluntary_ctxt_switches:") || l.startsWith("nonvoluntary_ctxt_switches:"))
                t.switches += l.mid(l.indexOf(':') + 1).trimmed().toLongLong();
        }
        out.insert(tid + QLatin1Char(':') + QString::fromLatin1(fields.at(19)), t);
    }
    return out;
}

// Whether Tesseract, its image library or its language data are mapped into the process.
bool textReaderMapped(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray maps = f.readAll();
    return maps.contains("libtesseract") || maps.contains("liblept") || maps.contains(".traineddata");
}

enum Setting { schoolOnly = 0, allTools = 1, allToolsFirstStart = 2 };

// One start of a program to its window mapped, then its idle figures with the window closed.
struct Run {
    QString error;
    double startSeconds = 0;
    double mappedRss = 0;
    double rss = 0;
    double pss = 0;
    double wakesPerMinute = 0;
    double mainWakesPerMinute = 0;
    bool readerMapped = false;
};

Run runOnce(xcb_connection_t *c, const QString &program, Setting setting, int idle, int wakeMs) {
    Run run;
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
    {
        QDir(home.path()).mkpath(QStringLiteral(".config/halvenor"));
        QSettings switches(home.filePath(QStringLiteral(".config/halvenor/Halvenor.ini")),
                           QSettings::IniFormat);
        switches.setValue(QStringLiteral("hubOn-calendar"), true);
        switches.setValue(QStringLiteral("hubOn-email"), setting != schoolOnly);
        switches.setValue(QStringLiteral("hubOn-screen"), setting != schoolOnly);
        // The mail tool's welcome card shows only on the very first start.
        if (setting == allTools) switches.setValue(QStringLiteral("iwWelcomed"), true);
    }
    if (setting == allTools) {
        QDir(home.path()).mkpath(QStringLiteral(".local/share/Glintara"));
        QFile welcomed(home.filePath(QStringLiteral(".local/share/Glintara/data.json")));
        if (welcomed.open(QIODevice::WriteOnly))
            welcomed.write(R"({"settings": {"welcomed": true}, "todos": []})");
    }
    if (setting != schoolOnly) {
        // A school day under way: 12 minutes left of a class, and more classes after it.
        QDir(home.path()).mkpath(QStringLiteral("school"));
        QFile::copy(QStringLiteral(HVN_FIXTURES "/hub/data.json"),
                    home.filePath(QStringLiteral("school/data.json")));
        QFile::setPermissions(home.filePath(QStringLiteral("school/data.json")),
                              QFile::ReadOwner | QFile::WriteOwner);
        env.insert(QStringLiteral("BQ_DATA_DIR"), home.filePath(QStringLiteral("school")));
        env.insert(QStringLiteral("BQ_FAKE_NOW"), QStringLiteral("2026-10-14 08:38"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("America/New_York"));
    }
    QProcess app;
    app.setProcessEnvironment(env);
    QStringList words = QProcess::splitCommand(program);
    app.setProgram(words.takeFirst());
    app.setArguments(words);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());

    QElapsedTimer t;
    t.start();
    app.start();
    const xcb_window_t window = waitForMap(c, 900, 20000);
    run.startSeconds = t.nsecsElapsed() / 1e9;
    if (window == XCB_NONE) {
        app.kill();
        app.waitForFinished();
        run.error = QStringLiteral("the window of %1 never mapped").arg(program);
        return run;
    }
    run.mappedRss = residentMiB(app.processId());

    closeWindow(c, window);
    QThread::msleep(idle);
    run.rss = residentMiB(app.processId());
    run.pss = memoryMiB(app.processId(), "Pss:");
    if (setting != schoolOnly) run.readerMapped = textReaderMapped(app.processId());
    {
        const qint64 pid = app.processId();
        const QMap<QString, ThreadSwitches> before = switchesByThread(pid);
        QThread::msleep(wakeMs);
        const QMap<QString, ThreadSwitches> after = switchesByThread(pid);
        // The main thread's id is the process id; it must be read both times, or its whole life
        // would count as the span's.
        const QString mainPrefix = QString::number(pid) + QLatin1Char(':');
        const auto isMain = [&](const QString &key) { return key.startsWith(mainPrefix); };
        if (std::count_if(before.keyBegin(), before.keyEnd(), isMain) != 1 ||
            std::count_if(after.keyBegin(), after.keyEnd(), isMain) != 1)
            run.error = QStringLiteral("the main thread of %1 could not be read").arg(program);
        qint64 woke = 0, mainWoke = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            // A thread not there before started within the span: all of its switches count.
            const qint64 n = it->switches - before.value(it.key()).switches;
            woke += n;
            if (isMain(it.key())) mainWoke = n;
            if (n > 0 && qEnvironmentVariableIsSet("HVN_BENCH_THREADS"))
                fprintf(stderr, "  %s %s: %lld\n", qPrintable(it.key()), qPrintable(it->name),
                        static_cast<long long>(n));
        }
        run.wakesPerMinute = double(woke) * 60000.0 / wakeMs;
        run.mainWakesPerMinute = double(mainWoke) * 60000.0 / wakeMs;
        // What wakes the main thread when it wakes more than twice a second: its polls, reads and
        // timer settings for five seconds.
        if (const QString trace = qEnvironmentVariable("HVN_BENCH_TRACE");
            !trace.isEmpty() && run.mainWakesPerMinute > 120 && program != QLatin1String(HVN_BARE)) {
            QProcess::execute(QStringLiteral("timeout"),
                              {QStringLiteral("5"), QStringLiteral("strace"), QStringLiteral("-tt"),
                               QStringLiteral("-p"), QString::number(pid), QStringLiteral("-e"),
                               QStringLiteral("trace=poll,ppoll,read,recvmsg,timerfd_settime"),
                               QStringLiteral("-o"), trace});
        }
    }
    // Where it goes, mapping by mapping, for a closer look.
    if (const QString keep = qEnvironmentVariable("HVN_BENCH_SMAPS");
        !keep.isEmpty() && program != QLatin1String(HVN_BARE)) {
        QFile from(QStringLiteral("/proc/%1/smaps").arg(app.processId())), to(keep);
        if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate))
            to.write(from.readAll());
    }
    app.kill();
    app.waitForFinished();
    if (run.rss < 0 && run.error.isEmpty()) run.error = QStringLiteral("%1 ended by itself").arg(program);
    return run;
}

// Each iteration starts the app and the bare tray app in turn (which goes first alternates); the
// figure is the app's start time, the counters give the ratios against the bare app's.
void BM_HubStartAndIdle(benchmark::State &state) {
    const auto setting = Setting(state.range(0));
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        state.SkipWithError("no X display: run under tests/servers/xvfb-run.sh");
        return;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    const int idle = qEnvironmentVariableIsSet("HVN_BENCH_IDLE_S")
                         ? qEnvironmentVariableIntValue("HVN_BENCH_IDLE_S") * 1000
                         : 30000;
    const int wakeMs = qEnvironmentVariableIsSet("HVN_BENCH_WAKE_S")
                           ? qEnvironmentVariableIntValue("HVN_BENCH_WAKE_S") * 1000
                           : 60000;
    const QString other = qEnvironmentVariable("HVN_BENCH_PROGRAM");
    const QString program = other.isEmpty() ? QStringLiteral(HVN_APP) : other;

    Run appSum, bareSum;
    bool appFirst = true;
    int runs = 0;
    for (auto _ : state) {
        Run app, bare;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == appFirst)
                app = runOnce(c, program, setting, idle, wakeMs);
            else
                bare = runOnce(c, QStringLiteral(HVN_BARE), setting, idle, wakeMs);
        }
        appFirst = !appFirst;
        if (!app.error.isEmpty() || !bare.error.isEmpty()) {
            state.SkipWithError(qPrintable(app.error.isEmpty() ? bare.error : app.error));
            break;
        }
        state.SetIterationTime(app.startSeconds);
        for (auto [sum, one] : {std::pair{&appSum, &app}, std::pair{&bareSum, &bare}}) {
            sum->startSeconds += one->startSeconds;
            sum->mappedRss = one->mappedRss;
            sum->rss += one->rss;
            sum->pss += one->pss;
            sum->wakesPerMinute += one->wakesPerMinute;
            sum->mainWakesPerMinute += one->mainWakesPerMinute;
            sum->readerMapped = sum->readerMapped || one->readerMapped;
        }
        ++runs;
    }
    if (runs > 0) {
        state.counters["start_ratio"] = appSum.startSeconds / bareSum.startSeconds;
        state.counters["idle_rss_MiB"] = appSum.rss / runs;
        state.counters["idle_pss_MiB"] = appSum.pss / runs;
        state.counters["bare_idle_rss_MiB"] = bareSum.rss / runs;
        state.counters["bare_idle_pss_MiB"] = bareSum.pss / runs;
        state.counters["idle_rss_ratio"] = appSum.rss / bareSum.rss;
        state.counters["idle_pss_ratio"] = appSum.pss / bareSum.pss;
        state.counters["mapped_rss_MiB"] = appSum.mappedRss;
        state.counters["idle_wakeups_per_min"] = appSum.wakesPerMinute / runs;
        state.counters["idle_main_wakeups_per_min"] = appSum.mainWakesPerMinute / runs;
        state.counters["bare_idle_wakeups_per_min"] = bareSum.wakesPerMinute / runs;
        if (setting != schoolOnly) state.counters["text_reader_mapped"] = appSum.readerMapped ? 1 : 0;
    }
    xcb_disconnect(c);
}
BENCHMARK(BM_HubStartAndIdle)
    ->ArgName("tools")
    ->Arg(schoolOnly)
    ->Arg(allTools)
    ->Arg(allToolsFirstStart)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max",
                        [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
