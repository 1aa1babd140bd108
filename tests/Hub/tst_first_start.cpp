// The app's first start as a student meets it: the program ./scripts/run.sh starts, on a home folder
// with nothing stored, under openbox with a 32 px panel band, once per screen (each on an X server of
// its own). The frames are read from X and the scroll bars over the AT-SPI bus, as a screen reader
// gets them, once the windows have settled. The screen tool's panel and the mail tool's welcome card
// lie apart wherever the work area has room for both, the panel placed once (it grows where it lies,
// never moving aside); the panel is as tall as what it holds where the work area has room for that,
// and a conversation scrolls on its own, never inside a scrolled panel.
#include "servers/AtspiReader.h"
#include "servers/Deadline.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

namespace {

QString text(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// One X display, read as a window manager's pager would.
class Display {
public:
    explicit Display(const QByteArray &name)
        : m_c(xcb_connect(name.constData(), nullptr)) {
        if (xcb_connection_has_error(m_c)) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~Display() { xcb_disconnect(m_c); }
    bool ok() const { return m_root; }

    xcb_atom_t atom(const char *name) const {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 1, uint16_t(strlen(name)), name), nullptr),
            &free);
        return r ? r->atom : 0;
    }
    QByteArray property(xcb_window_t w, const char *name) const {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, atom(name), XCB_ATOM_ANY, 0, 4096),
                                   nullptr),
            &free);
        if (!r) return {};
        // The value's length is in bytes already, whatever its format.
        return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }
    QList<quint32> cardinals(xcb_window_t w, const char *name) const {
        const QByteArray bytes = property(w, name);
        QList<quint32> out;
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
            out << *reinterpret_cast<const quint32 *>(bytes.constData() + i);
        return out;
    }
    // The work area the window manager announces.
    QRect workArea() const {
        const QList<quint32> a = cardinals(m_root, "_NET_WORKAREA");
        return a.size() < 4 ? QRect() : QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
    }
    // The client windows the window manager manages, bottom to top.
    QList<quint32> stacking() const { return cardinals(m_root, "_NET_CLIENT_LIST_STACKING"); }
    quint32 active() const { return cardinals(m_root, "_NET_ACTIVE_WINDOW").value(0); }
    // The mapped windows of process `pid` the window manager manages, by title.
    QHash<QString, xcb_window_t> windowsOf(qint64 pid) const {
        QHash<QString, xcb_window_t> out;
        for (quint32 w : cardinals(m_root, "_NET_CLIENT_LIST")) {
            if (cardinals(w, "_NET_WM_PID").value(0) != quint32(pid)) continue;
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> a(
                xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr), &free);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                out.insert(QString::fromUtf8(property(w, "_NET_WM_NAME")), w);
        }
        return out;
    }
    // The whole screen as it shows.
    QImage picture() const {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> r(
            xcb_get_image_reply(m_c,
                                xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0,
                                              screen->width_in_pixels, screen->height_in_pixels, ~0u),
                                nullptr),
            &free);
        if (!r || r->depth != 24) return {};
        return QImage(xcb_get_image_data(r.get()), screen->width_in_pixels, screen->height_in_pixels,
                      QImage::Format_RGB32)
            .copy();
    }
    // The window manager's frame of a client window, on the screen.
    QRect frameOf(xcb_window_t w) const {
        for (;;) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> t(
                xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr), &free);
            if (!t) return {};
            if (t->parent == t->root) break;
            w = t->parent;
        }
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr), &free);
        if (!g) return {};
        return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
};

// The app on an X server of its own with openbox and the panel band, started as a student starts
// it, on an empty home folder.
class FirstStart {
public:
    // `rc`: openbox's configuration, the panel band's without bindings unless given.
    bool start(const QString &screen, const QString &scale, const QString &rc = QString()) {
        if (!m_home.isValid()) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *dir : {"BQ_DATA_DIR", "GT_DATA_DIR", "IW_DATA_DIR", "QT_SCALE_FACTOR"})
            env.remove(QString::fromLatin1(dir));
        if (m_stored) {
            env.insert("BQ_DATA_DIR", m_home.filePath("school"));
            env.insert("GT_DATA_DIR", m_home.filePath("screen"));
        }
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.filePath(".config"));
        env.insert("XDG_DATA_HOME", m_home.filePath(".local/share"));
        env.insert("XDG_CACHE_HOME", m_home.filePath(".cache"));
        env.insert("HVN_XVFB_SCREEN", screen + "x24");
        // The desktop's font resolution, as xrdb leaves it on the root window before a session's
        // programs start; or Qt's own factor.
        QString dpi = QStringLiteral("true");
        if (scale == QLatin1String("xft 1.5"))
            dpi = QStringLiteral("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \"$(printf "
                                 "'Xft.dpi:\\t144')\"");
        else if (!scale.isEmpty())
            env.insert("QT_SCALE_FACTOR", scale);
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString started = m_home.filePath("started");
        m_app.start(QStringLiteral(HVN_SERVERS "/xvfb-run.sh"),
                    {QStringLiteral(HVN_SERVERS "/openbox-run.sh"), QStringLiteral("--rc"),
                     rc.isEmpty() ? QStringLiteral(HVN_SERVERS "/openbox-panel.xml") : rc,
                     QStringLiteral("sh"), QStringLiteral("-c"),
                     dpi + QStringLiteral(" && echo \"$$ $DISPLAY\" > '") + started +
                         QStringLiteral("' && exec '" HVN_APP "'")});
        if (!QTest::qWaitFor([&] { return QFile(started).size() > 0; }, HvnTest::deadlineMs(60000)))
            return false;
        QFile file(started);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QList<QByteArray> said = file.readAll().trimmed().split(' ');
        if (said.size() != 2) return false;
        m_pid = said[0].toLongLong();
        m_display = std::make_unique<Display>(said[1]);
        m_displayName = said[1];
        return m_pid > 0 && m_display->ok();
    }
    ~FirstStart() {
        if (m_pid > 0) ::kill(pid_t(m_pid), SIGTERM);
        if (!m_app.waitForFinished(HvnTest::deadlineMs())) m_app.kill();
        m_app.waitForFinished();
    }
    // A school stored for the calendar and to-dos for the screen tool, whose welcome is still to come:
    // a later start that brings up the hub, the panel and the mail tool's first card.
    bool store() {
        if (!QDir().mkpath(m_home.filePath("school")) || !QDir().mkpath(m_home.filePath("screen")) ||
            !QFile::copy(HVN_FIXTURES "/hub/data.json", m_home.filePath("school/data.json")))
            return false;
        QFile::setPermissions(m_home.filePath("school/data.json"), QFile::ReadOwner | QFile::WriteOwner);
        QFile screen(m_home.filePath("screen/data.json"));
        const QByteArray json = R"({"settings":{"welcomed":false,"look":"off"},"todos":[]})";
        if (!screen.open(QIODevice::WriteOnly) || screen.write(json) != json.size()) return false;
        m_stored = true;
        return true;
    }
    // Openbox's stock configuration (its clicks on a title bar, Alt+Tab) with the panel band.
    QString desktopRc() {
        QFile stock(QStringLiteral("/etc/xdg/openbox/rc.xml"));
        if (!stock.open(QIODevice::ReadOnly)) return {};
        QByteArray rc = stock.readAll();
        const qsizetype from = rc.indexOf("<margins>"), to = rc.indexOf("</margins>");
        if (from < 0 || to < from) return {};
        rc.replace(from, to - from, "<margins><top>0</top><bottom>32</bottom><left>0</left><right>0</right>");
        QFile out(m_home.filePath("openbox-desktop.xml"));
        if (!out.open(QIODevice::WriteOnly) || out.write(rc) != rc.size()) return {};
        return out.fileName();
    }
    qint64 pid() const { return m_pid; }
    const QByteArray &displayName() const { return m_displayName; }
    const Display &x() const { return *m_display; }
    // Runs xdotool on the app's display.
    bool xdotool(const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromLatin1(m_displayName));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        return p.waitForFinished(HvnTest::deadlineMs()) && p.exitCode() == 0;
    }
    // Gives the window of that title the keyboard, as a click on it would.
    bool activate(const QString &title) {
        const xcb_window_t w = m_display->windowsOf(m_pid).value(title);
        return w && xdotool({"windowactivate", "--sync", QString::number(w)});
    }
    // A picture of the whole screen, for a failure's log.
    void snapshot(const QString &path) { m_display->picture().save(path); }

private:
    QTemporaryDir m_home;
    bool m_stored = false;
    QProcess m_app;
    qint64 m_pid = 0;
    QByteArray m_displayName;
    std::unique_ptr<Display> m_display;
};

// Every place a window of the app takes on the screen, from its first showing on, read on a display
// connection of its own as often as X answers.
class Track {
public:
    Track(const QByteArray &display, qint64 pid, const QString &title)
        : m_thread([this, display, pid, title] {
            Display x(display);
            while (x.ok() && !m_stop) {
                const xcb_window_t w = x.windowsOf(pid).value(title);
                const QRect at = w ? x.frameOf(w) : QRect();
                if (at.isValid()) {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    if (m_seen.isEmpty() || m_seen.last() != at) m_seen << at;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }) {}
    ~Track() {
        m_stop = true;
        m_thread.join();
    }
    QList<QRect> seen() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    QList<QRect> m_seen;
    std::thread m_thread;
};

QRect rectOf(const QJsonValue &extents) {
    const QJsonArray e = extents.toArray();
    return e.size() < 4 ? QRect() : QRect(e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toInt());
}

// What a screen reader gets of the app's window `name`; empty while it isn't showing.
QJsonObject windowRead(HvnTest::AtspiReader &reader, const QString &name) {
    for (const QJsonValue &w : reader.ask("windows").value("windows").toArray())
        if (w["name"].toString() == name) return w.toObject();
    return {};
}

// A frame read from X and the same read over AT-SPI, which gives it in device-independent pixels where
// Qt scales.
bool same(const QRect &onX, const QRect &read, qreal ratio) {
    const QRect scaled(qRound(read.x() * ratio), qRound(read.y() * ratio), qRound(read.width() * ratio),
                       qRound(read.height() * ratio));
    for (const QRect &r : {read, scaled})
        if (std::abs(r.x() - onX.x()) <= 1 && std::abs(r.y() - onX.y()) <= 1 &&
            std::abs(r.width() - onX.width()) <= 1 && std::abs(r.height() - onX.height()) <= 1)
            return true;
    return false;
}

bool shows(const QJsonObject &window, const QString &start) {
    for (const QJsonValue &t : window["texts"].toArray())
        if (t["text"].toString().startsWith(start)) return true;
    return false;
}

// What the window says, one text after the other.
QString texts(const QJsonObject &window) {
    QStringList out;
    for (const QJsonValue &t : window["texts"].toArray())
        out << t["role"].toString() + QStringLiteral(": ") + t["text"].toString();
    return out.join(QStringLiteral(" | "));
}

// The scroll bars the window shows that have somewhere to go.
QJsonArray scrolling(const QJsonObject &window) {
    QJsonArray out;
    for (const QJsonValue &bar : window["scrolls"].toArray())
        if (bar["maximum"].toDouble() > bar["minimum"].toDouble()) out << bar;
    return out;
}

bool within(const QJsonValue &bar, const QString &name) {
    return bar["within"].toArray().contains(name);
}

QString said(const QJsonArray &bars) {
    QStringList out;
    for (const QJsonValue &bar : bars) {
        QStringList around;
        for (const QJsonValue &name : bar["within"].toArray())
            if (!name.toString().isEmpty()) around << name.toString();
        out << QStringLiteral("%1 (range %2, in %3)")
                   .arg(text(rectOf(bar["extents"])))
                   .arg(bar["maximum"].toDouble() - bar["minimum"].toDouble())
                   .arg(around.join(QStringLiteral(" < ")));
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

class TstFirstStart : public QObject {
    Q_OBJECT

private slots:
    // The first start's windows: apart where the work area has room for both side by side or one
    // above the other; the panel whole where the work area has room, else as tall as the work area
    // leaves and scrolled; a conversation in it the one thing that scrolls.
    void windowsApartAndWhole_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1366x768") << "1366x768"
                                  << "" << 1.0;
        QTest::newRow("1280x720") << "1280x720"
                                  << "" << 1.0;
        QTest::newRow("1920x1080") << "1920x1080"
                                   << "" << 1.0;
        QTest::newRow("1920x1080 at 150 %") << "1920x1080"
                                            << "xft 1.5" << 1.5;
        QTest::newRow("1920x1080 at 200 %") << "1920x1080"
                                            << "2" << 2.0;
    }
    void windowsApartAndWhole() {
        QFETCH(QString, screen);
        QFETCH(QString, scale);
        QFETCH(qreal, ratio);
        FirstStart app;
        QVERIFY(app.start(screen, scale));
        const QString panelName = QStringLiteral("Glintara"), cardName = QStringLiteral("Inkwren");
        Track panelTrack(app.displayName(), app.pid(), panelName);
        HvnTest::AtspiReader reader;
        QVERIFY(reader.start(QStringLiteral("atspi-reader.py"), app.pid()));
        const QRect area = app.x().workArea();
        QCOMPARE(area.height(), screen.section('x', 1).toInt() - 32);
        const auto frame = [&](const QString &title) {
            const xcb_window_t w = app.x().windowsOf(app.pid()).value(title);
            return w ? app.x().frameOf(w) : QRect();
        };
        // Settled: the panel holds every section of the first start (the notice comes once the
        // on-device model has been asked for), the card its welcome, and where each lies on X is
        // where the app has put it.
        QJsonObject panel, card;
        const auto settled = [&] {
            panel = windowRead(reader, panelName);
            card = windowRead(reader, cardName);
            return shows(panel, QStringLiteral("On-device AI isn’t available right now")) &&
                   shows(card, QStringLiteral("Welcome")) &&
                   same(frame(panelName), rectOf(panel["extents"]), ratio) &&
                   same(frame(cardName), rectOf(card["extents"]), ratio);
        };
        QVERIFY2(QTest::qWaitFor(settled, HvnTest::deadlineMs()),
                 qPrintable(QStringLiteral("panel %1 on X, %2 read; card %3 on X, %4 read")
                                .arg(text(frame(panelName)), text(rectOf(panel["extents"])),
                                     text(frame(cardName)), text(rectOf(card["extents"])))));
        const QString picture =
            QDir::temp().filePath(QStringLiteral("hvn-first-start-%1.png")
                                      .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        app.snapshot(picture);

        // Placed once: from its first showing, the panel grew where it lay, never moving aside.
        {
            QStringList places;
            QSet<int> xs;
            for (const QRect &r : panelTrack.seen()) {
                places << text(r);
                xs.insert(r.x());
            }
            QVERIFY2(xs.size() == 1,
                     qPrintable(QStringLiteral("the panel at ") + places.join(QStringLiteral(", then "))));
        }

        // Apart, where there is room for both.
        const QSize p = frame(panelName).size(), c = frame(cardName).size();
        const int gap = qRound(20 * ratio);
        const QString where = QStringLiteral("panel %1, card %2, work area %3 (%4)")
                                  .arg(text(frame(panelName)), text(frame(cardName)), text(area), picture);
        if (p.width() + c.width() + gap <= area.width() || p.height() + c.height() + gap <= area.height()) {
            QVERIFY2(!frame(panelName).intersects(frame(cardName)), qPrintable(where));
        } else {
            // Else overlapping least: side by side as far as the work area lets them (the card keeps
            // its gap from the corner), or one above the other.
            const QRect both = frame(panelName).intersected(frame(cardName));
            const qint64 sideBySide =
                qint64(p.width() + c.width() + gap - area.width()) * std::min(p.height(), c.height());
            const qint64 stacked =
                qint64(p.height() + c.height() + gap - area.height()) * std::min(p.width(), c.width());
            QVERIFY2(qint64(both.width()) * both.height() <= std::min(sideBySide, stacked),
                     qPrintable(QStringLiteral("overlap %1; ").arg(text(both)) + where));
        }
        // The card's tabs and its close button in sight: no window of the app above the card covers
        // them (the hub that came up with them is behind).
        const xcb_window_t cardWindow = app.x().windowsOf(app.pid()).value(cardName);
        QString covered;
        const auto headerInSight = [&] {
            const QList<quint32> stack = app.x().stacking();
            covered = QStringLiteral("card not stacked; ") + where;
            if (!stack.contains(cardWindow)) return false;
            QStringList header;
            for (const QJsonValue &t : card["texts"].toArray()) {
                const QString name = t["text"].toString();
                if (name != QLatin1String("Daily summary") && name != QLatin1String("On screen") &&
                    name != QLatin1String("Close"))
                    continue;
                header << name;
                const QRect r = rectOf(t["extents"]);
                const QRect onX(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                                qRound(r.height() * ratio));
                for (qsizetype i = stack.indexOf(cardWindow) + 1; i < stack.size(); ++i) {
                    if (app.x().cardinals(stack[i], "_NET_WM_PID").value(0) != quint32(app.pid())) continue;
                    const QRect over = app.x().frameOf(stack[i]);
                    covered = QStringLiteral("\"%1\" %2 under %3; ").arg(name, text(onX), text(over)) + where;
                    if (over.intersects(onX)) return false;
                }
            }
            covered = QStringLiteral("header read: ") + header.join(QStringLiteral(", "));
            return header.size() == 3;
        };
        QVERIFY2(QTest::qWaitFor(headerInSight, HvnTest::deadlineMs()), qPrintable(covered));
        // The panel scrolls only where it has taken all the height the work area leaves it (8 points
        // kept free below).
        const int room = area.height() - qRound(8 * ratio);
        const auto whole = [&](QString *why) {
            const QJsonArray scrolls = scrolling(windowRead(reader, panelName));
            const QRect at = frame(panelName);
            *why = QStringLiteral("panel %1 in work area %2, scrolling: %3 (%4)")
                       .arg(text(at), text(area), said(scrolls), picture);
            return scrolls.isEmpty() || at.height() >= room - 1;
        };
        QString why;
        QVERIFY2(whole(&why), qPrintable(why));

        // A conversation longer than its box: it scrolls, and nothing else of the panel does; the
        // panel gives it the room it has.
        QVERIFY(app.activate(panelName));
        QTRY_COMPARE(
            reader.focusOn(QStringLiteral("Question")).value("window").toObject().value("name").toString(),
            panelName);
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(
                app.xdotool({"type", "--delay", "20", QStringLiteral("Question %1 about the essay").arg(i)}));
            QVERIFY(app.xdotool({"key", "Return"}));
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             int answers = 0;
                             for (const QJsonValue &t : windowRead(reader, panelName)["texts"].toArray())
                                 answers +=
                                     t["role"] == QLatin1String("list item") &&
                                     t["text"].toString().startsWith(QStringLiteral("I can’t answer yet."));
                             return answers == i;
                         },
                         HvnTest::deadlineMs()),
                     qPrintable(texts(windowRead(reader, panelName))));
        }
        const auto oneScroll = [&](QString *why) {
            const QJsonArray scrolls = scrolling(windowRead(reader, panelName));
            const QRect at = frame(panelName);
            *why = QStringLiteral("panel %1 in work area %2, scrolling: %3 (%4)")
                       .arg(text(at), text(area), said(scrolls), picture);
            if (scrolls.isEmpty()) return true;
            if (scrolls.size() > 1) return false;
            // The conversation scrolls in a box of its own only at the box's full height (430
            // points); else the panel's one scroll holds it, and the panel takes all the room it has.
            if (within(scrolls[0], QStringLiteral("Conversation")))
                return rectOf(scrolls[0]["extents"]).height() >= 400;
            return at.height() >= room - 1;
        };
        const bool ok = QTest::qWaitFor([&] { return oneScroll(&why); }, HvnTest::deadlineMs());
        app.snapshot(picture);
        QVERIFY2(ok, qPrintable(why));

        // Held in the panel's scroll, the conversation's keys scroll the panel: Home goes to its top.
        const QJsonArray scrolls = scrolling(windowRead(reader, panelName));
        if (scrolls.isEmpty() || within(scrolls[0], QStringLiteral("Conversation"))) return;
        QVERIFY(scrolls[0]["value"].toDouble() > scrolls[0]["minimum"].toDouble());
        // Each key read back once the app has moved the keyboard: on a busy machine the keys may
        // come faster than it handles them, and a stale reading would send one too many.
        for (int i = 0;
             i < 20 && reader.ask("focus").value("name").toString() != QLatin1String("Conversation"); ++i) {
            const QJsonObject before = reader.ask("focus");
            QVERIFY(app.xdotool({"key", "shift+Tab"}));
            QVERIFY2(QTest::qWaitFor([&] { return reader.ask("focus") != before; }, HvnTest::deadlineMs()),
                     qPrintable(QStringLiteral("the keyboard stayed on ") + before.value("name").toString()));
        }
        QCOMPARE(reader.ask("focus").value("name").toString(), QStringLiteral("Conversation"));
        QVERIFY(app.xdotool({"key", "Home"}));
        QTRY_VERIFY2(
            [&] {
                const QJsonArray now = scrolling(windowRead(reader, panelName));
                return !now.isEmpty() && now[0]["value"].toDouble() == now[0]["minimum"].toDouble();
            }(),
            qPrintable(said(scrolling(windowRead(reader, panelName)))));
    }

    // Right after launch, before any click or key in the app, the student takes the hub: by its
    // title bar, the taskbar's way (a pager's activation) or Alt+Tab. It comes up in front of the
    // panel and the card, with the keyboard.
    void hubTakenRightAfterLaunch_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("way");
        for (const bool stored : {false, true})
            for (const char *way : {"title bar", "taskbar", "Alt+Tab"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    stored ? QStringLiteral("stored data") : QStringLiteral("nothing stored"),
                    QString::fromLatin1(way))))
                    << stored << QString::fromLatin1(way);
    }
    void hubTakenRightAfterLaunch() {
        QFETCH(bool, stored);
        QFETCH(QString, way);
        FirstStart app;
        if (stored) QVERIFY(app.store());
        const QString rc = app.desktopRc();
        QVERIFY(!rc.isEmpty());
        QVERIFY(app.start(QStringLiteral("1366x768"), QString(), rc));
        const QString hubName = QStringLiteral("Halvenor"), panelName = QStringLiteral("Glintara"),
                      cardName = QStringLiteral("Inkwren");
        const auto window = [&](const QString &title) { return app.x().windowsOf(app.pid()).value(title); };
        // Up as a student first sees them: the three mapped, the panel's welcome whole with the
        // keyboard, the card's welcome.
        HvnTest::AtspiReader reader;
        QVERIFY(reader.start(QStringLiteral("atspi-reader.py"), app.pid()));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return window(hubName) && window(cardName) && window(panelName) &&
                                app.x().active() == window(panelName) &&
                                shows(windowRead(reader, panelName),
                                      QStringLiteral("On-device AI isn’t available right now")) &&
                                shows(windowRead(reader, cardName), QStringLiteral("Welcome"));
                     },
                     HvnTest::deadlineMs(60000)),
                 qPrintable(QStringLiteral("shown: ") +
                            QStringList(app.x().windowsOf(app.pid()).keys()).join(QStringLiteral(", "))));
        const xcb_window_t hub = window(hubName);
        const QRect hubFrame = app.x().frameOf(hub);
        if (way == QLatin1String("title bar")) {
            // A point of the title bar that the floating windows leave bare, clear of its buttons.
            const int titleHeight = int(app.x().cardinals(hub, "_NET_FRAME_EXTENTS").value(2));
            QVERIFY(titleHeight > 4);
            const QList<QRect> floating{app.x().frameOf(window(panelName)),
                                        app.x().frameOf(window(cardName))};
            QPoint at;
            for (int x = hubFrame.left() + 40; at.isNull() && x < hubFrame.right() - 100; x += 10) {
                const QPoint p(x, hubFrame.top() + titleHeight / 2);
                if (std::none_of(floating.cbegin(), floating.cend(),
                                 [&](const QRect &f) { return f.contains(p); }))
                    at = p;
            }
            QVERIFY2(!at.isNull(), qPrintable(text(hubFrame)));
            QVERIFY(app.xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
            QVERIFY(app.xdotool({"click", "1"}));
        } else if (way == QLatin1String("taskbar")) {
            QVERIFY(app.xdotool({"windowactivate", QString::number(hub)}));
        } else {
            for (int i = 0; i < 4 && app.x().active() != hub; ++i) {
                const quint32 before = app.x().active();
                QVERIFY(app.xdotool({"key", "alt+Tab"}));
                (void)QTest::qWaitFor([&] { return app.x().active() != before; }, HvnTest::deadlineMs());
            }
        }
        QString why;
        const auto inFront = [&] {
            const QList<quint32> stack = app.x().stacking();
            QStringList over;
            for (qsizetype i = stack.indexOf(hub) + 1; i > 0 && i < stack.size(); ++i)
                if (app.x().cardinals(stack[i], "_NET_WM_PID").value(0) == quint32(app.pid()) &&
                    app.x().frameOf(stack[i]).intersects(app.x().frameOf(hub)))
                    over << QStringLiteral("\"%1\" %2")
                                .arg(QString::fromUtf8(app.x().property(stack[i], "_NET_WM_NAME")),
                                     text(app.x().frameOf(stack[i])));
            why = QStringLiteral("hub %1 %2; over it: %3")
                      .arg(text(app.x().frameOf(hub)),
                           app.x().active() == hub ? QStringLiteral("active") : QStringLiteral("not active"),
                           over.join(QStringLiteral(", ")));
            return app.x().active() == hub && over.isEmpty();
        };
        const bool ok = QTest::qWaitFor(inFront, HvnTest::deadlineMs());
        if (!ok)
            app.snapshot(QDir::temp().filePath(
                QStringLiteral("hvn-hub-taken-%1.png")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(','))));
        QVERIFY2(ok, qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TstFirstStart)
#include "tst_first_start.moc"
