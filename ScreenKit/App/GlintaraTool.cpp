#include "ScreenKit/App/GlintaraTool.h"

#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Storage.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ThemeKit/Dropdown/HVNMenuItem.h"
#include "ThemeKit/Windows/BringForward.h"
#include "ThemeKit/Windows/WindowButtons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace ScreenKit::GlintaraTool {

std::function<void()> checkForUpdates = [] {};
std::function<void()> openHub = [] {};

namespace {

// The one controller of the process; never dropped.
AppDelegate *g_delegate = nullptr;
QPointer<QWidget> g_settings;
// The control that had the keyboard when the settings were last asked for.
QPointer<QWidget> g_settingsOpener;
// Watchers of the shortcut's state, also those that asked before the tool ran.
QList<std::pair<QPointer<QObject>, std::function<void()>>> g_shortcutWatchers;

void connectWatcher(QObject *context, const std::function<void()> &changed) {
    Assistant *a = g_delegate->a();
    QObject::connect(a, &Assistant::shortcutProblemChanged, context, changed);
    QObject::connect(a, &Assistant::dataChanged, context, changed);
}

// "Stays on top" changed on a shown window in place: QWidget::setWindowFlag would hide it and map
// it anew.
void keepOnTop(QWidget *window, bool on) {
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    QWindow *handle = window->windowHandle();
    if (!window->isVisible() || !handle) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        return;
    }
    window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    handle->setFlags(handle->flags().setFlag(Qt::WindowStaysOnTopHint, on));
}

// When the settings window goes, the keyboard goes back to the control that had it when the
// settings were asked for (the panel's question field, its gear…), if its window is still up; a
// window manager would give it to some other window of the app.
class GiveKeyboardBack : public QObject {
public:
    explicit GiveKeyboardBack(QWidget *window)
        : QObject(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        QWidget *control = g_settingsOpener;
        if (event->type() != QEvent::Hide || event->spontaneous() || !control) return false;
        QWidget *window = control->window();
        if (!window->isVisible() || (window->windowState() & Qt::WindowMinimized)) return false;
        window->activateWindow();
        control->setFocus(Qt::ActiveWindowFocusReason);
        return false;
    }
};

// The settings window: made once, released when it closes.
void showSettingsWindow(Assistant *a) {
    QWidget *from = QApplication::focusWidget();
    if (!g_settings) {
        auto *window = new QWidget(nullptr, ThemeKit::windowButtons(false));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Glintara Settings"));
        auto *column = new QVBoxLayout(window);
        column->setContentsMargins(0, 0, 0, 0);
        // The window keeps its size whatever the rows below the pickers add (a shortcut problem,
        // the key's rows): 640 is near the height of a small screen. The content scrolls instead.
        auto *scroll = new QScrollArea(window);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(new SettingsView(a));
        column->addWidget(scroll);
        window->setFixedSize(SettingsView::width, SettingsView::height);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        new GiveKeyboardBack(window);
        g_settings = window;
    }
    if (!from || from->window() != g_settings) g_settingsOpener = from;
    // The panel stays on top of every window: while it is up, the settings must be on top as well
    // to come up in front of it (and, raised last, they do), or half of them would lie under it.
    // Only while it is up: they drop it when the panel goes.
    keepOnTop(g_settings, g_delegate && g_delegate->isPanelUp());
    ThemeKit::bringForward(g_settings);
}

AppDelegate *started() {
    start();
    return g_delegate;
}

} // namespace

bool isRunning() {
    return g_delegate != nullptr;
}

void start() {
    if (g_delegate) return;
    g_delegate = new AppDelegate;
    AppDelegate *d = g_delegate;
    d->setSettingsOpener([d] { showSettingsWindow(d->a()); });
    QObject::connect(d, &AppDelegate::panelGone, d, [] {
        if (g_settings) keepOnTop(g_settings, false);
    });
    // The settings stand on top only to be in front of the panel: another window of the app that
    // takes the keyboard (one the student asked for: the hub, the update window, the mail tool's)
    // comes up in front of them.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, d, [d](QWindow *now) {
        if (!g_settings || !now || !g_settings->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
        if (now == g_settings->windowHandle() || (d->panel() && now == d->panel()->windowHandle())) return;
        if (now->type() != Qt::Window && now->type() != Qt::Dialog) return;
        // A question the settings ask stands with them.
        for (const QWindow *w = now; w; w = w->transientParent())
            if (w == g_settings->windowHandle()) return;
        keepOnTop(g_settings, false);
        // Dropped to the layer of the other windows, the settings may land above the one just
        // raised.
        now->raise();
    });
    d->applicationDidFinishLaunching();
    for (const auto &[context, changed] : std::as_const(g_shortcutWatchers)) {
        if (!context) continue;
        connectWatcher(context, changed);
        changed();
    }
    g_shortcutWatchers.clear();
}

void open() {
    if (AppDelegate *d = started()) d->open(true);
}

void askWithoutScreen() {
    if (AppDelegate *d = started()) d->open(false);
}

void openTodos() {
    if (AppDelegate *d = started()) {
        d->open(false);
        d->a()->setTab(PanelTab::todos);
    }
}

void openSettings() {
    if (AppDelegate *d = started()) d->showSettings();
}

void setMenuBarVisible(bool visible) {
    Q_UNUSED(visible);
}

std::optional<QString> shortcutLabel() {
    const Shortcut shortcut =
        g_delegate ? g_delegate->a()->data().settings.shortcut : Storage::load().settings.shortcut;
    if (shortcut == Shortcut::off) return std::nullopt;
    return label(shortcut);
}

std::optional<QString> shortcutUnavailable() {
    if (!g_delegate || !g_delegate->a()->shortcutProblem()) return std::nullopt;
    return unavailableText(g_delegate->a()->data().settings.shortcut);
}

void watchShortcut(QObject *context, std::function<void()> changed) {
    if (g_delegate)
        connectWatcher(context, changed);
    else
        g_shortcutWatchers.append({QPointer<QObject>(context), std::move(changed)});
}

QMenu *menu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    using ThemeKit::HVNMenuItem;
    menu->addAction(new HVNMenuItem(QStringLiteral("Look at My Screen"), QString(), &open, menu));
    menu->addAction(
        new HVNMenuItem(QStringLiteral("Ask Without the Screen"), QString(), &askWithoutScreen, menu));
    menu->addAction(new HVNMenuItem(QStringLiteral("To-dos"), QString(), &openTodos, menu));
    menu->addSeparator();
    menu->addAction(new HVNMenuItem(QStringLiteral("Settings…"), QString(), &openSettings, menu));
    return menu;
}

bool isBusy() {
    return g_delegate && g_delegate->a()->answering();
}

AppDelegate *notifications() {
    return g_delegate;
}

} // namespace ScreenKit::GlintaraTool
