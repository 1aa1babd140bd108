// Another client for the capture tests: shows windows of known content and prints
// "READY <pid> <window id>..." once they are on screen; quits when stdin closes.
//   hvn_screen_window --name Notes [--panels | --lines 'a|b'] [--fill #rrggbb] [--type utility] WxH+X+Y
//   [WxH+X+Y...]
// Every geometry is one window, shown in order (the last on top). --panels draws the text fixture.
#include "TextFixture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPainter>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QList<xcb_window_t> rootWindows(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, strlen(name), name), nullptr);
    QList<xcb_window_t> out;
    if (!atom) return out;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (xcb_get_property_reply_t *r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr)) {
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(r));
        out = QList<xcb_window_t>(ids, ids + xcb_get_property_value_length(r) / 4);
        free(r);
    }
    free(atom);
    return out;
}

// On screen: drawn, and where a window manager runs, listed in its stacking order, which is where a
// capture looks for a program's windows.
bool onScreen(const QList<QWidget *> &windows) {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    const bool managed = !rootWindows(c, "_NET_SUPPORTING_WM_CHECK").isEmpty();
    const QList<xcb_window_t> stacked = rootWindows(c, "_NET_CLIENT_LIST_STACKING");
    for (QWidget *w : windows) {
        if (!w->windowHandle() || !w->windowHandle()->isExposed()) return false;
        if (managed && !stacked.contains(xcb_window_t(w->winId()))) return false;
    }
    return true;
}

class Window : public QWidget {
public:
    Window(bool panels, QStringList lines, QColor fill)
        : m_panels(panels)
        , m_lines(lines)
        , m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), m_fill);
        if (m_panels) TextFixture::paint(p, TextFixture::panels(), width());
        if (!m_lines.isEmpty()) TextFixture::paint(p, {{"DejaVu Sans", 15, 400, false, m_lines}}, width());
    }

private:
    bool m_panels;
    QStringList m_lines;
    QColor m_fill;
};

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The name goes into WM_CLASS, which the platform fixes when the application object is made.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--name") == 0)
            QCoreApplication::setApplicationName(QString::fromUtf8(argv[i + 1]));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"name", "application name (WM_CLASS)", "name"});
    parser.addOption({"title", "window title", "title"});
    parser.addOption({"panels", "draw the text fixture"});
    parser.addOption({"lines", "draw these lines (separated by |)", "lines"});
    parser.addOption({"fill", "background colour", "colour", "#ffffff"});
    parser.addOption({"type", "utility for a tool window", "type"});
    parser.addPositionalArgument("geometry", "WxH+X+Y, one per window");
    parser.process(app);

    static const QRegularExpression geometry(QStringLiteral(R"(^(\d+)x(\d+)\+(\d+)\+(\d+)$)"));
    QList<QWidget *> windows;
    for (const QString &g : parser.positionalArguments()) {
        const QRegularExpressionMatch m = geometry.match(g);
        if (!m.hasMatch()) return 2;
        const QStringList lines =
            parser.isSet("lines") ? parser.value("lines").split(QLatin1Char('|')) : QStringList();
        auto *w = new Window(parser.isSet("panels"), lines, QColor(parser.value("fill")));
        if (parser.value("type") == QLatin1String("utility")) w->setWindowFlag(Qt::Tool);
        w->setWindowTitle(parser.isSet("title") ? parser.value("title") : parser.value("name"));
        w->setGeometry(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                       m.captured(2).toInt());
        w->show();
        windows.append(w);
    }
    // Ready once every window is on screen, however long a loaded machine takes to get there.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &app, [&] {
        if (!onScreen(windows)) return;
        ready.stop();
        QString line = QStringLiteral("READY %1").arg(QCoreApplication::applicationPid());
        for (QWidget *w : windows)
            line += QStringLiteral(" %1").arg(w->winId());
        std::puts(qPrintable(line));
        std::fflush(stdout);
    });
    ready.start(20);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
