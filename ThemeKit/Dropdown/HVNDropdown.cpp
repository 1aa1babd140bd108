#include "ThemeKit/Dropdown/HVNDropdown.h"

#include "Platform/X11.h"
#include "ThemeKit/Access/WindowKeys.h"
#include "ThemeKit/Dropdown/DropdownFrame.h"
#include "ThemeKit/Dropdown/DropdownGeometry.h"
#include "ThemeKit/Dropdown/DropdownPanel.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <xcb/xcb.h>

namespace ThemeKit {

namespace {
// A click on the tray icon that closed the panel arrives as the tray's activation right after.
constexpr qint64 kToggleGuardMs = 300;

// Whether the display's keyboard focus is in a window of this application. Qt on X11 reports the
// app inactive when a focus change leaves it without a window for a moment, even when the focus
// comes straight back (to a panel just opened); the server knows where the focus really is.
bool focusInApp() {
    xcb_connection_t *c = Platform::X11::connection();
    if (!c) return false;
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply) return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [focus](QWindow *w) { return w->handle() && w->winId() == focus; });
}
} // namespace

HVNDropdown::HVNDropdown(qreal width, QObject *parent)
    : QObject(parent)
    , m_width(width) {}

HVNDropdown::~HVNDropdown() {
    close();
}

bool HVNDropdown::isShown() const {
    return m_panel && m_panel->isVisible();
}

void HVNDropdown::show(QWidget *button, const Content &content) {
    if (!button || !button->isVisible()) return;
    const QRectF rect(QPointF(button->mapToGlobal(QPoint(0, 0))), QSizeF(button->size()));
    QScreen *screen = button->screen() ? button->screen() : QGuiApplication::primaryScreen();
    Anchor anchor;
    anchor.present = true;
    anchor.button = button;
    present(rect, screen ? std::optional<QRectF>(screen->availableGeometry()) : std::nullopt, anchor,
            content);
}

void HVNDropdown::show(QSystemTrayIcon *tray, const Content &content) {
    QRectF rect = tray ? QRectF(tray->geometry()) : QRectF();
    // A StatusNotifierItem tray doesn't tell where its icon is; the pointer that clicked it does.
    if (rect.isEmpty()) rect = QRectF(QPointF(QCursor::pos()), QSizeF(1, 1));
    showUnderIcon(rect, content);
}

void HVNDropdown::showUnderIcon(const QRectF &icon, const Content &content) {
    QScreen *screen = QGuiApplication::screenAt(icon.center().toPoint());
    if (!screen) screen = QGuiApplication::primaryScreen();
    Anchor anchor;
    anchor.present = true;
    anchor.rect = icon;
    present(icon, screen ? std::optional<QRectF>(screen->availableGeometry()) : std::nullopt, anchor,
            content);
}

void HVNDropdown::show(const QRectF &below, QScreen *screen, QWidget *button, const Content &content) {
    showIn(below, screen ? std::optional<QRectF>(screen->availableGeometry()) : std::nullopt, button,
           content);
}

void HVNDropdown::showIn(const QRectF &below, const std::optional<QRectF> &visible, QWidget *button,
                         const Content &content) {
    Anchor anchor;
    anchor.present = button != nullptr;
    anchor.button = button;
    present(below, visible, anchor, content);
}

void HVNDropdown::toggle(QSystemTrayIcon *tray, const Content &content) {
    if (isShown()) {
        close();
        return;
    }
    if (m_outsideClose.isValid() && m_outsideClose.elapsed() < kToggleGuardMs) return;
    show(tray, content);
}

void HVNDropdown::toggleUnderIcon(const QRectF &icon, const Content &content) {
    if (isShown()) {
        close();
        return;
    }
    if (m_outsideClose.isValid() && m_outsideClose.elapsed() < kToggleGuardMs) return;
    showUnderIcon(icon, content);
}

void HVNDropdown::toggle(QWidget *button, const Content &content) {
    if (isShown()) {
        close();
        return;
    }
    // The click on the button may have activated its window first, which closed the panel.
    if (m_outsideClose.isValid() && m_outsideClose.elapsed() < kToggleGuardMs) return;
    show(button, content);
}

void HVNDropdown::present(const QRectF &below, const std::optional<QRectF> &visible, const Anchor &anchor,
                          const Content &content) {
    close();
    const DropdownGeometry g = DropdownGeometry::compute(below, visible, m_width);
    m_geometry = g;
    m_below = below;
    m_visible = visible;
    m_placedWidth = m_width;
    const QRectF first = g.frame(m_width, 1);
    m_top = first.top();

    auto *panel = new DropdownPanel;
    panel->setWindowTitle(m_title);
    // One pixel tall, the edge at the anchor already in place.
    panel->setGeometry(
        QRect(int(std::lround(first.x())), int(std::lround(first.y())), int(std::lround(m_width)), 1));
    panel->setWindowOpacity(0);

    QWidget *body = content ? content() : nullptr;
    QPointer<HVNDropdown> self(this);
    QPointer<DropdownPanel> weakPanel(panel);
    auto *frame = new DropdownFrame(m_width, g.maxHeight, body, [self, weakPanel](qreal h) {
        if (self && weakPanel && self->m_panel == weakPanel) self->fit(h);
    });
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(frame);
    hvnTheme(panel);

    m_panel = panel;
    m_frame = frame;
    panel->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) panel->raise();
    panel->activateWindow();

    if (anchor.present) {
        m_anchor = anchor;
        m_watching = true;
        qApp->installEventFilter(this);
        // Another application became active: the user clicked outside the app. Only once the panel
        // has had the keyboard (X reports the loss of an earlier focus with a delay, which may fall
        // just after the panel opened), and only when the focus really is elsewhere.
        m_hadFocus = false;
        m_stateWatch =
            connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
                if (s != Qt::ApplicationActive && m_hadFocus && !focusInApp()) closeFromOutside();
            });
    }
    // In case the content never reports a height.
    QTimer::singleShot(250, panel, [weakPanel] {
        if (weakPanel) weakPanel->setWindowOpacity(1);
    });
}

void HVNDropdown::fit(qreal height) {
    if (!m_panel) return;
    // A frame that scrolls is wider than the content by its scroll bar: placed again at that width.
    const qreal width = m_frame ? qreal(m_frame->width()) : m_width;
    if (std::abs(width - m_placedWidth) >= 0.5) {
        const DropdownGeometry g = DropdownGeometry::compute(m_below, m_visible, width);
        m_geometry.x = g.x;
        m_placedWidth = width;
    }
    const QRectF target = m_geometry.frame(width, height);
    const QRect f = m_panel->geometry();
    m_top = target.top();
    const QRect to(int(std::lround(target.x())), int(std::lround(target.top())), int(std::lround(width)),
                   int(target.height()));
    if (f != to) m_panel->setGeometry(to);
    m_panel->setWindowOpacity(1);
}

void HVNDropdown::close() {
    if (m_watching) {
        qApp->removeEventFilter(this);
        disconnect(m_stateWatch);
        m_watching = false;
    }
    m_anchor = Anchor();
    if (DropdownPanel *panel = m_panel) {
        m_panel = nullptr;
        m_frame = nullptr;
        panel->hide();
        panel->deleteLater();
    }
}

bool HVNDropdown::panelHasKeyboard() {
    return panelWithKeyboard() != nullptr;
}

QWidget *HVNDropdown::panelWithKeyboard() {
    // A panel just closed is hidden at once, while the window system may still name it active.
    auto *panel = qobject_cast<DropdownPanel *>(QApplication::activeWindow());
    return panel && panel->isVisible() ? panel : nullptr;
}

void HVNDropdown::closeFromOutside() {
    m_outsideClose.start();
    close();
}

bool HVNDropdown::isOfPanel(const QWidget *window) const {
    // Its content's pop-ups (a combo box's list, a date field's calendar) are windows of their own,
    // made as children of the control that opened them.
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (w == m_panel) return true;
    return false;
}

bool HVNDropdown::isInsideAnchor(QObject *receiver, QEvent *event) const {
    auto *w = qobject_cast<QWidget *>(receiver);
    if (m_anchor.button && w && (w == m_anchor.button || m_anchor.button->isAncestorOf(w))) return true;
    if (!m_anchor.rect.isEmpty()) {
        const QPointF global = static_cast<QMouseEvent *>(event)->globalPosition();
        if (m_anchor.rect.contains(global)) return true;
    }
    return false;
}

bool HVNDropdown::eventFilter(QObject *watched, QEvent *event) {
    if (!m_panel) return false;
    switch (event->type()) {
    case QEvent::WindowActivate: {
        if (watched == m_panel) {
            m_hadFocus = true;
            return false;
        }
        // Another window of the app took the keyboard (the window manager's Alt+Tab, a click on
        // its frame): the pop-up closes as a menu does. Not for a pop-up of its own content.
        auto *w = qobject_cast<QWidget *>(watched);
        if (m_hadFocus && w && w->isWindow() && !isOfPanel(w)) closeFromOutside();
        return false;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape && !WindowKeys::isCloseKey(key)) return false;
        auto *w = qobject_cast<QWidget *>(watched);
        auto *window = qobject_cast<QWindow *>(watched);
        const bool inPanel = (w && w->window() == m_panel) || (window && window == m_panel->windowHandle());
        if (!inPanel) return false;
        close();
        return true; // the key goes nowhere else
    }
    case QEvent::MouseButtonPress: {
        // Widgets only: the same press also passes through its window.
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || isOfPanel(w->window()) || isInsideAnchor(watched, event)) return false;
        closeFromOutside();
        return false; // the click still reaches its target
    }
    default:
        return false;
    }
}

std::optional<QRect> HVNDropdown::frameForTest() const {
    if (!m_panel) return std::nullopt;
    return m_panel->geometry();
}

QWidget *HVNDropdown::viewForTest() const {
    return m_frame;
}

} // namespace ThemeKit
