#include "ScreenKit/App/AppDelegate.h"

#include "Platform/FrontAppWatcher.h"
#include "Platform/RunningApp.h"
#include "Platform/X11.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/App/TestModes.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Hotkey.h"
#include "ScreenKit/Core/Notify.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/TopBar.h"
#include "ThemeKit/Access/WindowKeys.h"
#include "ThemeKit/Theme.h"
#include "ThemeKit/Windows/BringForward.h"
#include "ThemeKit/Windows/Floating.h"
#include "ThemeKit/Windows/Placement.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

namespace ScreenKit {

namespace {

QScreen *screenUnderPointer() {
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

// Where the panel's top belongs: 12 % down the work area.
int wantedTop(const QRect &work) {
    return work.top() + qRound(0.12 * work.height());
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_a(new Assistant(this)) {}

AppDelegate::~AppDelegate() {
    if (Hotkey::action) Hotkey::action = nullptr;
    delete m_panel;
}

void AppDelegate::applicationDidFinishLaunching() {
    if (m_launched) return;
    m_launched = true;
    if (TestModes::run(m_a)) return;

    // The application in front is read when the panel opens and, so that a look from the hub window
    // still finds the user's app, each time the window manager says another came to the front (no
    // polling: an idle app is not woken).
    noteFrontApp();
    auto *front = new Platform::FrontAppWatcher(this);
    // The watcher has just read the new application: no second look at the display.
    connect(front, &Platform::FrontAppWatcher::changed, this,
            [this, front] { m_a->setLastApp(front->last()); });

    QPointer<AppDelegate> self(this);
    Hotkey::action = [self] {
        if (self) self->toggle();
    };
    auto registerShortcut = [this](Shortcut shortcut) {
        if (Hotkey::shared().registerShortcut(shortcut)) {
            m_a->setShortcutProblem(std::nullopt);
        } else {
            m_a->setShortcutProblem(QStringLiteral("Another app already uses ") + label(shortcut) +
                                    QStringLiteral(". Pick a different shortcut."));
        }
    };
    auto registered = std::make_shared<Shortcut>(m_a->data().settings.shortcut);
    registerShortcut(*registered);
    connect(m_a, &Assistant::dataChanged, this, [this, registered, registerShortcut] {
        const Shortcut now = m_a->data().settings.shortcut;
        if (now == *registered) return;
        *registered = now;
        registerShortcut(now);
    });

    Notify::setUp(
        [self](const Platform::NotificationResponse &response) {
            if (self) self->respond(response);
        },
        this);
    // Nothing pending outlives the process: the reminders still to come are held again at each start.
    m_a->scheduleReminders();

    qApp->installEventFilter(this);

    if (!m_a->data().settings.welcomed) open(true);
}

bool AppDelegate::respond(const Platform::NotificationResponse &response) {
    const QUuid id = QUuid::fromString(response.identifier);
    const QList<Todo> &todos = m_a->data().todos;
    const bool ours =
        !id.isNull() && std::any_of(todos.begin(), todos.end(), [&id](const Todo &t) { return t.id == id; });
    if (!ours) return false;
    if (response.actionId == Notify::doneAction) {
        m_a->markDone(id);
    } else {
        openTodos();
    }
    return true;
}

void AppDelegate::noteFrontApp() {
    std::optional<Platform::RunningApp> app = Platform::RunningApp::frontmost();
    if (app && app->pid != Platform::RunningApp::ownPid()) m_a->setLastApp(std::move(app));
}

bool AppDelegate::isPanelUp() const {
    // Qt counts a minimised window visible, and learns of a minimise only when it reads the window
    // manager's WM_STATE; the server knows now.
    if (!m_panel || !m_panel->isVisible() || (m_panel->windowState() & Qt::WindowMinimized)) return false;
    return !(m_panel->testAttribute(Qt::WA_WState_Created) &&
             Platform::X11::isIconic(quint32(m_panel->winId())));
}

bool AppDelegate::isPanelInFront() const {
    if (!isPanelUp()) return false;
    // The window manager's word: the key's grab takes the keyboard from the panel for a moment, and Qt
    // may hear of that before it hears the key.
    if (m_panel->testAttribute(Qt::WA_WState_Created) && Platform::X11::connection()) {
        const QList<quint32> active = Platform::X11::windowList(Platform::X11::root(), "_NET_ACTIVE_WINDOW");
        // No window manager that says (a bare X session): Qt's view is all there is.
        if (!active.isEmpty()) return active.first() == quint32(m_panel->winId());
    }
    return m_panel->isActiveWindow();
}

void AppDelegate::toggle() {
    if (isPanelInFront()) {
        hide();
    } else if (isPanelUp()) {
        // Up behind another window, or without the keyboard: the student wants it, with its chat.
        show();
    } else {
        open(true);
    }
}

void AppDelegate::open(bool look) {
    if (!m_panel || !m_panel->isVisible()) noteFrontApp();
    m_a->resetChat();
    m_a->setTab(PanelTab::ask);
    m_a->setLook(std::nullopt);
    m_a->assignUseScreen(false);
    m_a->setLookProblem(std::nullopt);
    m_a->setNeedsPermission(false);
    show();
    m_a->refreshAiAvailability();
    if (look && m_a->data().settings.look != LookMode::off) m_a->lookAtScreen();
}

void AppDelegate::openTodos() {
    open(false);
    m_a->setTab(PanelTab::todos);
}

void AppDelegate::hide() {
    m_rivals.clear();
    m_a->stop();
    if (m_panel) m_panel->hide();
    m_a->resetChat();
    m_a->setLook(std::nullopt);
    m_a->assignUseScreen(false);
}

void AppDelegate::showSettings() {
    // Asked for: the settings window takes the keyboard from the panel.
    m_hadKey = true;
    m_rivals.clear();
    if (m_settingsOpener) m_settingsOpener();
}

void AppDelegate::show() {
    // Mapped anew, the window manager puts it on top as it shows it.
    if (!m_panel || !m_panel->isVisible()) m_restack = true;
    if (!m_panel) {
        m_panel = new KeyPanel;
        // Escape and Ctrl+W hide the panel (and end its chat) through this delegate alone.
        ThemeKit::WindowKeys::keepOwnKeys(m_panel);
        auto *layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        QPointer<AppDelegate> self(this);
        m_view = new PanelView(
            m_a,
            [self] {
                if (self) self->hide();
            },
            [self] {
                if (self) self->showSettings();
            },
            m_panel);
        layout->addWidget(m_view);
        ThemeKit::hvnTheme(m_panel);
        connect(m_panel, &KeyPanel::moved, this, &AppDelegate::noteMove);
        connect(m_view->topBar(), &DragArea::dragged, this, &AppDelegate::noteUserMove);
        connect(m_view->topBar(), &DragArea::dragEnded, this, &AppDelegate::endDrag);
        connect(m_panel, &KeyPanel::resized, this, &AppDelegate::grown);
        connect(m_panel, &KeyPanel::hidden, this, &AppDelegate::panelGone);
        // A window of the app shown while the panel opens (the hub's, at start) is mapped and
        // activated after it: the panel takes the keyboard back, once.
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            if (!m_panel || !m_panel->isVisible() || !now) return;
            if (now == m_panel->windowHandle()) {
                m_hadKey = true;
                // The window manager raised it as it gave it the keyboard for the app: where it
                // can't lie apart from the mail card, the card stays in front.
                if (std::exchange(m_restack, false)) ThemeKit::Floating::restack();
                return;
            }
            for (qsizetype i = 0; i < m_rivals.size(); ++i) {
                if (!m_rivals[i] || m_rivals[i]->windowHandle() != now) continue;
                const bool asMapped = ThemeKit::Floating::activatedAsMapped(m_rivals[i]);
                m_rivals.removeAt(i);
                // Taken by the student once the window manager had answered the app: theirs.
                if (!asMapped) return;
                m_restack = true;
                m_panel->raise();
                m_panel->activateWindow();
                return;
            }
        });
        ThemeKit::Floating::placeByApp(
            m_panel, [this] { return wanted(); },
            [this](QPoint at) {
                // Alone, it keeps the top it belongs at (12 % down) however tall it is now, as growing
                // keeps it; moved clear of another floating window, the top it was moved to.
                m_topY = m_screen && ThemeKit::Placement::floatingFrames(m_panel).isEmpty()
                             ? wantedTop(m_screen->availableGeometry())
                             : at.y();
                moveOwn(at);
            });
        m_panel->adjustSize();
        place();
    } else if (!m_panel->isVisible()) {
        m_panel->adjustSize();
        place();
    } else {
        keepTop();
    }
    if (!m_panel->isActiveWindow()) {
        m_hadKey = false;
        m_restack = true;
        m_rivals.clear();
    }
    ThemeKit::bringForward(m_panel);
    m_a->setFocusTick(m_a->focusTick() + 1);
}

void AppDelegate::place() {
    QScreen *screen = screenUnderPointer();
    if (!screen) return;
    m_screen = screen;
    m_shellPlaced = true;
    // Clear of the app's other floating windows (the mail card of the first start) where there is
    // room, whichever came first.
    ThemeKit::Floating::arrange(m_panel);
    keepTop();
}

std::optional<ThemeKit::Floating::Wanted> AppDelegate::wanted() const {
    if (!m_panel || !m_shellPlaced || !m_screen) return std::nullopt;
    // Centred, its top at 12 % of the work area; the bottom keeps the 8 points that growing keeps.
    const QRect work = m_screen->availableGeometry();
    const QRect area = work.adjusted(0, 0, 0, -8);
    const int y = std::max(std::min(wantedTop(work), area.bottom() + 1 - m_panel->height()), work.top());
    // Laid out as tall as it may grow (the first start's sections found later, a conversation: down
    // to the bottom the area leaves): clear of another floating window from its first showing, it
    // grows downwards and never has to move aside.
    const QSize grown(m_panel->width(), std::max(m_panel->height(), area.bottom() + 1 - y));
    return ThemeKit::Floating::Wanted{QRect(QPoint(work.center().x() + 1 - m_panel->width() / 2, y), grown),
                                      area};
}

void AppDelegate::grown() {
    // The first start's sections (the welcome card, a notice found after the panel was placed) make
    // it taller where it already lies: grown into another floating window, they are laid out anew.
    keepTop();
    if (m_shellPlaced && m_screen && m_panel->isVisible()) {
        const QList<QRect> others = ThemeKit::Placement::floatingFrames(m_panel);
        const QRect now = m_panel->geometry();
        if (std::any_of(others.begin(), others.end(), [&](const QRect &o) { return o.intersects(now); })) {
            ThemeKit::Floating::arrange(m_panel);
            keepTop();
        }
    }
}

void AppDelegate::keepTop() {
    if (!m_panel) return;
    QScreen *screen = m_screen ? m_screen.data() : m_panel->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Growing goes downwards from the kept top and stops 8 points above the bottom of the work area;
    // the panel is never taller than the work area leaves, so its top never leaves the screen.
    const QRect work = screen->availableGeometry();
    const int bottomLimit = work.bottom() + 1 - 8;
    m_view->setRoom(bottomLimit - work.top());
    const int height = m_panel->height();
    const int y = std::max(std::min(m_topY, bottomLimit - height), work.top());
    const int x = std::max(std::min(m_panel->x(), work.right() + 1 - m_panel->width()), work.left());
    if (m_panel->pos() != QPoint(x, y)) moveOwn(QPoint(x, y));
}

void AppDelegate::moveOwn(QPoint to) {
    m_ownMoves.append(to);
    // A long answer laid out on a slow machine makes dozens of moves before the window system has
    // reported the first: each of them may still come back.
    if (m_ownMoves.size() > 64) m_ownMoves.removeFirst();
    m_panel->move(to);
}

void AppDelegate::noteMove() {
    // Only the user's moves set the top. The shell's own moves and the window system's reports of
    // them keep it (a long answer pushes the panel up, and it goes back down when the answer is
    // gone), and so do the positions reported while the panel is still being mapped, or where a
    // window manager briefly put a panel that had grown past the screen's edge before the shell's
    // own move arrived.
    const QWindow *handle = m_panel->windowHandle();
    if (!m_panel->isVisible() || !handle || !handle->isExposed()) return;
    if (m_ownMoves.contains(m_panel->pos())) {
        // An earlier move of ours reported late may put the panel back where it no longer fits:
        // where it belongs now is asked for again.
        keepTop();
        return;
    }
    if (!m_settle) {
        m_settle = new QTimer(this);
        m_settle->setSingleShot(true);
        m_settle->setInterval(150);
        connect(m_settle, &QTimer::timeout, this, [this] {
            if (m_panel && !m_ownMoves.contains(m_panel->pos())) noteUserMove();
        });
    }
    m_settle->start();
}

void AppDelegate::noteUserMove() {
    m_topY = m_panel->geometry().top();
    m_shellPlaced = false;
    if (QScreen *screen = QGuiApplication::screenAt(m_panel->geometry().center())) m_screen = screen;
}

void AppDelegate::endDrag() {
    // The pointer may have taken the panel past the work area's edge: it comes back whole, and the
    // top it lands on is the one that growing keeps.
    noteUserMove();
    QScreen *screen = m_screen ? m_screen.data() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    m_topY = std::max(std::min(m_topY, work.bottom() + 1 - 8 - m_panel->height()), work.top());
    keepTop();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Expose && m_restack && m_panel && watched == m_panel->windowHandle())
        QTimer::singleShot(0, this, [] { ThemeKit::Floating::restack(); });
    if (event->type() == QEvent::Show && m_panel && m_panel->isVisible() && !m_hadKey &&
        watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && window != m_panel && !window->isModal() &&
            !window->windowFlags().testFlag(Qt::Popup) && !m_rivals.contains(window))
            m_rivals.append(window);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_panel || !watched->isWidgetType()) return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_panel) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    // Only Ctrl alone counts; the edit keys (cut, copy, paste, select all, undo, redo) are the focused
    // field's own and pass on.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    switch (key->key()) {
    case Qt::Key_W:
        hide();
        return true;
    case Qt::Key_N:
        m_a->resetChat();
        m_a->setTab(PanelTab::ask);
        m_a->setFocusTick(m_a->focusTick() + 1);
        return true;
    case Qt::Key_Comma:
        showSettings();
        return true;
    default:
        return false;
    }
}

} // namespace ScreenKit
