#include "EmailKit/App/AppDelegate.h"

#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/App/ScreenTest.h"
#include "EmailKit/App/SelfTest.h"
#include "EmailKit/App/Snapshot.h"
#include "EmailKit/Digest/Day.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/OnScreenView.h"
#include "EmailKit/Screens/SortView.h"
#include "EmailKit/SettingsView/SettingsView.h"
#include "Platform/Defaults.h"
#include "Platform/Env.h"
#include "Platform/FrontAppWatcher.h"
#include "Platform/Sandbox.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/Theme.h"
#include "ThemeKit/Windows/BringForward.h"
#include "ThemeKit/Windows/Floating.h"
#include "ThemeKit/Windows/Placement.h"
#include "ThemeKit/Windows/WindowButtons.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace EmailKit {

namespace {

// Runs `done` once, one event-loop turn after the watched window closed.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget *window, std::function<void()> done)
        : QObject(window)
        , m_done(std::move(done)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Close && !m_fired) {
            m_fired = true;
            watched->removeEventFilter(this);
            QPointer<QWidget> window(static_cast<QWidget *>(watched));
            std::function<void()> done = m_done;
            // Let the window finish closing before its content goes.
            QTimer::singleShot(0, qApp, [window, done] {
                if (window) window->deleteLater();
                if (done) done();
            });
        }
        return false;
    }

private:
    std::function<void()> m_done;
    bool m_fired = false;
};

// A tool window: the content above the shared footer bar, in the shared look.
QWidget *toolWindow(const QString &title, QSize size, bool resizable, QWidget *content) {
    auto *window = new QWidget(nullptr, ThemeKit::windowButtons(resizable));
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (resizable) {
        column->addWidget(content, 1);
    } else {
        // A window of a fixed size is made smaller on a screen that hasn't the room for it
        // (ThemeKit::bringForward): its content scrolls there, above the footer.
        auto *scroll = new QScrollArea(window);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        column->addWidget(scroll, 1);
    }
    column->addWidget(new ThemeKit::HVNFooterBar(window), 0);
    ThemeKit::hvnTheme(window);
    if (resizable) {
        window->resize(size);
    } else {
        window->setFixedSize(size);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

// Where a card of `card`'s size goes beside the tray pop-up's frame `popup`, inside `area`: to its left
// or right, out of the column the pop-up grows in, level with its edge at the tray; where neither
// side has room, above or below it; where nothing has room, on the side with the most.
QPoint besidePopup(const QRect &popup, const QSize &card, const QRect &area) {
    constexpr int gap = 10;
    const auto within = [](int v, int low, int high) { return std::clamp(v, low, std::max(low, high)); };
    const int lowestY = area.bottom() + 1 - gap - card.height();
    const int rightmostX = area.right() + 1 - gap - card.width();
    const bool fromTop = popup.top() - area.top() <= area.bottom() - popup.bottom();
    const int y =
        within(fromTop ? popup.top() : popup.bottom() + 1 - card.height(), area.top() + gap, lowestY);
    const int x = within(popup.right() + 1 - card.width(), area.left() + gap, rightmostX);
    const int left = popup.left() - gap - card.width();
    const int right = popup.right() + 1 + gap;
    const int above = popup.top() - gap - card.height();
    const int below = popup.bottom() + 1 + gap;
    if (left >= area.left()) return {left, y};
    if (right + card.width() <= area.right() + 1) return {right, y};
    if (above >= area.top()) return {x, above};
    if (below + card.height() <= area.bottom() + 1) return {x, below};
    const int roomLeft = popup.left() - area.left();
    const int roomRight = area.right() - popup.right();
    const int roomAbove = popup.top() - area.top();
    const int roomBelow = area.bottom() - popup.bottom();
    const int most = std::max({roomLeft, roomRight, roomAbove, roomBelow});
    if (most == roomLeft) return {within(left, area.left(), rightmostX), y};
    if (most == roomRight) return {within(right, area.left() + gap, rightmostX), y};
    if (most == roomAbove) return {x, within(above, area.top(), lowestY)};
    return {x, within(below, area.top() + gap, lowestY)};
}

// What the settings window holds: the accounts and settings tabs on the store.
QWidget *settingsContent(Mailroom &room) {
    return new SettingsView(room);
}

// What the sort-and-clean window holds. `close` closes the window.
QWidget *sortContent(Mailroom &room, const std::function<void()> &close) {
    return new SortView(room, close);
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_room(std::make_unique<Mailroom>()) {}

AppDelegate::~AppDelegate() {
    delete m_panel;
    delete m_settingsWindow;
    delete m_sortWindow;
}

std::function<void()> &AppDelegate::terminate() {
    static std::function<void()> hook = [] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    return hook;
}

CardView *AppDelegate::card() const {
    return m_panel ? qobject_cast<CardView *>(m_panel->content()) : nullptr;
}

ScreenHelper &AppDelegate::screen() {
    if (!m_screen) {
        Mailroom *room = m_room.get();
        m_screen = new ScreenHelper(
            {[room] { return room->data().settings; }, [room] { return room->brain(); }}, this);
    }
    return *m_screen;
}

bool AppDelegate::runTestModes() {
    // The first variable present decides; the modes' own runs come before the end.
    for (const char *name : {"IW_SNAPSHOT_DIR", "IW_SELFTEST", "IW_SCREEN_TEST"}) {
        if (!Platform::Env::isSet(name)) continue;
        Platform::Sandbox::enableForTestModes();
        m_ranTestMode = true;
        const QString mode = QString::fromLatin1(name);
        if (mode == QLatin1String("IW_SNAPSHOT_DIR")) {
            // The demo data goes into a store of its own: the user's data file stays as it is.
            QTemporaryDir scratch;
            Mailroom demo{DataFile(scratch.path())};
            Snapshot::run(demo, Platform::Env::value(name).value_or(QString()));
            demo.waitForSaved();
        } else if (mode == QLatin1String("IW_SELFTEST")) {
            SelfTest::run();
        } else {
            auto screenTest = [](Mailroom *room, QString path) -> QCoro::Task<> {
                co_await ScreenTest::run(*room, std::move(path));
                if (terminate()) terminate()();
            };
            QCoro::Task<> detached = screenTest(m_room.get(), Platform::Env::value(name).value_or(QString()));
            return true;
        }
        if (terminate()) terminate()();
        return true;
    }
    return false;
}

void AppDelegate::launch() {
    if (runTestModes()) return;

    // The application in front now, then each other one that comes to the front.
    m_front = new Platform::FrontAppWatcher(this);
    screen().lastApp = m_front->last();
    connect(m_front, &Platform::FrontAppWatcher::changed, this,
            [this] { screen().lastApp = m_front->last(); });

    QPointer<AppDelegate> self(this);
    m_room->setShowCard([self] {
        if (!self) return;
        self->screen().setTab(ScreenHelper::Tab::Inbox);
        self->showCard();
    });

    m_timer = new QTimer(this);
    m_timer->setInterval(tickMs);
    // Coarse: the wake-ups may gather within a few seconds; the digest starts within the minute.
    m_timer->setTimerType(Qt::CoarseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { m_room->tick(); });
    m_timer->start();

    if (!m_room->data().accounts.isEmpty()) {
        m_room->tick();
        const auto &digest = m_room->data().digest;
        if (!m_room->openItems().isEmpty() && digest &&
            digest->day == Day::string(QDateTime::currentDateTime()))
            showCard();
    } else if (!Platform::Defaults::boolValue(QString::fromLatin1(welcomedKey)).value_or(false)) {
        Platform::Defaults::setValue(QString::fromLatin1(welcomedKey), true);
        showCard();
    }
}

void AppDelegate::showCard() {
    if (!m_panel) {
        auto *panel = new KeyPanel;
        QPointer<AppDelegate> self(this);
        QPointer<KeyPanel> weakPanel(panel);
        auto *card = new CardView(
            *m_room, screen(),
            [weakPanel] {
                if (weakPanel) weakPanel->hide();
            },
            [self] {
                if (self) self->showSettings();
            },
            [self] {
                if (self) self->showSort();
            },
            false);
        card->setOnScreenView(new OnScreenView(
            screen(),
            [weakPanel] {
                if (weakPanel) weakPanel->hide();
            },
            [self] {
                if (self) self->showSettings();
            }));
        panel->setContent(card);
        ThemeKit::hvnTheme(panel);
        // The card keeps its corner when its height changes.
        connect(panel, &KeyPanel::resized, this, &AppDelegate::place);
        panel->installEventFilter(this);
        m_panel = panel;
        ThemeKit::Floating::placeByApp(
            panel, [this] { return wantedCorner(); },
            [this](QPoint at) {
                if (m_panel) m_panel->move(at);
            });
    }
    if (QWidget *popup = ThemeKit::HVNDropdown::panelWithKeyboard()) {
        // The tray pop-up's Check Now, or a run that ends while the pop-up is open: the card comes up
        // beside the pop-up, which keeps the keyboard and stays open, and moves when it grows.
        if (m_popup != popup) {
            if (m_popup) m_popup->removeEventFilter(this);
            m_popup = popup;
            popup->installEventFilter(this);
        }
        m_besidePopup = true;
        place();
        ThemeKit::bringIntoView(m_panel);
    } else {
        m_besidePopup = false;
        place();
        ThemeKit::bringForward(m_panel);
    }
    // Asked for while it is up too: a student who missed what it said hears it again.
    card()->sayAgain();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event) {
    // The event's type first: a window being destroyed still sends events here, and comparing it
    // with a guard would read it as the class it no longer is.
    if (event->type() == QEvent::WindowStateChange && watched == m_panel && m_placeWhenBack &&
        !(m_panel->windowState() & Qt::WindowMinimized)) {
        m_placeWhenBack = false;
        place();
    }
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched == m_popup && m_panel &&
        m_panel->isVisible())
        place();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::place() {
    if (!m_panel) return;
    // Qt maps a minimised window again to move it, and a window manager takes that map for a request
    // to activate it: the card would take the keyboard from the pop-up it comes up beside.
    m_placeWhenBack = m_panel->windowState() & Qt::WindowMinimized;
    if (m_placeWhenBack) return;
    if (m_besidePopup) {
        if (m_popup && m_popup->isVisible()) {
            const QScreen *screen = m_popup->screen();
            const QRect area = screen ? screen->availableGeometry() : m_popup->frameGeometry();
            m_panel->move(besidePopup(m_popup->frameGeometry(), m_panel->frameGeometry().size(), area));
            return;
        }
        // The pop-up has gone: the card stays where the student saw it, kept on the screen.
        if (m_panel->isVisible()) {
            const QScreen *screen = m_panel->screen();
            if (!screen) return;
            const QRect area = screen->availableGeometry();
            const QRect frame = m_panel->frameGeometry();
            m_panel->move(
                std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
                std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
            return;
        }
        m_besidePopup = false;
    }
    placeInCorner();
}

void AppDelegate::placeInCorner() {
    if (!m_panel) return;
    // Clear of the app's other floating windows (the screen tool's panel) where there is room,
    // whichever came first.
    ThemeKit::Floating::arrange(m_panel);
}

std::optional<ThemeKit::Floating::Wanted> AppDelegate::wantedCorner() const {
    if (!m_panel || m_besidePopup) return std::nullopt;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QRect area = screen->availableGeometry();
    const QSize size = m_panel->size();
    const QPoint corner(area.x() + area.width() - size.width() - cornerGap,
                        area.y() + area.height() - size.height() - cornerGap);
    return ThemeKit::Floating::Wanted{
        QRect(corner, size), area.marginsRemoved(QMargins(cornerGap, cornerGap, cornerGap, cornerGap))};
}

void AppDelegate::menuCheck() {
    screen().setTab(ScreenHelper::Tab::Inbox);
    showCard();
    QCoro::Task<> detached = m_room->runSummary(true);
}

void AppDelegate::showSettings() {
    if (!m_settingsWindow) {
        QWidget *window =
            toolWindow(tr("Inkwren Settings"), QSize(640, 520), false, settingsContent(*m_room));
        m_settingsWindow = window;
        QPointer<AppDelegate> self(this);
        freeOnClose(window, [self] {
            if (self) self->m_settingsWindow = nullptr;
        });
    }
    ThemeKit::bringForward(m_settingsWindow);
}

void AppDelegate::showSort() {
    // Asked for again while open: it comes forward as it is, with what the student picked.
    if (m_sortWindow) {
        ThemeKit::bringForward(m_sortWindow);
        return;
    }
    auto holder = std::make_shared<QPointer<QWidget>>();
    QWidget *window =
        toolWindow(tr("Sort & Clean Inbox"), QSize(620, 560), true, sortContent(*m_room, [holder] {
                       if (*holder) (*holder)->close();
                   }));
    *holder = window;
    m_sortWindow = window;
    QPointer<AppDelegate> self(this);
    freeOnClose(window, [self, window] {
        // A newer window may have taken the place meanwhile: leave it.
        if (self && self->m_sortWindow.data() == window) self->m_sortWindow = nullptr;
    });
    ThemeKit::bringForward(window);
}

void AppDelegate::freeOnClose(QWidget *window, std::function<void()> done) {
    new CloseWatcher(window, std::move(done));
}

} // namespace EmailKit
