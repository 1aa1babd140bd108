#include "CalendarKit/Screens/OverlayBar.h"

#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Screens/OverlayView.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

namespace CalendarKit {

namespace {

// EWMH: a desktop number of all ones puts the window on every workspace. Set before the window is
// mapped, as window managers read it then.
void stickToAllWorkspaces(QWidget *window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t *c = x11->connection();
    static const char name[] = "_NET_WM_DESKTOP";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, sizeof name - 1, name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return;
    const quint32 all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), reply->atom,
                        XCB_ATOM_CARDINAL, 32, 1, &all);
    free(reply);
}

} // namespace

OverlayBar::OverlayBar(CalendarStore &store)
    : m_store(store) {}

OverlayBar::~OverlayBar() {
    hide();
}

bool OverlayBar::shows(const Now &now) {
    if (const auto *before = now.as<Now::Before>()) return before->secondsLeft <= leadSeconds;
    return now.is<Now::During>() || now.is<Now::Between>();
}

QPoint OverlayBar::origin(OverlayCorner corner, const QRect &available, QSize windowSize) {
    const bool left = corner == OverlayCorner::topLeft || corner == OverlayCorner::bottomLeft;
    const bool top = corner == OverlayCorner::topLeft || corner == OverlayCorner::topRight;
    const int x =
        left ? available.x() + margin : available.x() + available.width() - windowSize.width() - margin;
    const int y =
        top ? available.y() + margin : available.y() + available.height() - windowSize.height() - margin;
    return {x, y};
}

void OverlayBar::update() {
    update(Clock::now());
}

void OverlayBar::update(const QDateTime &at) {
    const Settings &settings = m_store.data().settings;
    const auto engine = m_store.engine();
    if (!settings.overlay() || !BellquillTool::menuBarShown() || !engine || !shows(engine->now(at))) {
        hide();
        return;
    }
    if (!m_panel) {
        auto *panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
        panel->setAttribute(Qt::WA_TranslucentBackground);
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel->setFocusPolicy(Qt::NoFocus);
        panel->setWindowTitle(QStringLiteral("Bellquill class bar"));
        panel->setFixedSize(size);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new OverlayView(m_store, panel);
        layout->addWidget(view);
        ThemeKit::hvnTheme(panel);
        panel->winId();
        stickToAllWorkspaces(panel);
        m_panel = panel;
        m_view = view;
    }
    m_view->refresh();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_panel->move(origin(settings.overlayCorner(), screen->availableGeometry(), m_panel->size()));
    m_panel->show();
    m_panel->raise();
}

void OverlayBar::hide() {
    if (!m_panel) return;
    QWidget *panel = m_panel;
    m_panel = nullptr;
    m_view = nullptr;
    panel->hide();
    delete panel;
}

} // namespace CalendarKit
