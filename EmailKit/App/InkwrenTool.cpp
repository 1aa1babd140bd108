#include "EmailKit/App/InkwrenTool.h"

#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/EmailMini.h"
#include "ThemeKit/Dropdown/HVNMenuItem.h"

#include <QMenu>

namespace EmailKit::InkwrenTool {

std::function<void()> checkForUpdates = [] {};
std::function<void()> openHub = [] {};

namespace {
// The one shell of the process; never dropped.
AppDelegate *g_delegate = nullptr;

// The shell, started when needed; null when its launch ran a test mode (the program is ending and
// the request must not run).
AppDelegate *started() {
    start();
    return g_delegate->ranTestMode() ? nullptr : g_delegate;
}
} // namespace

void start() {
    if (g_delegate) return;
    g_delegate = new AppDelegate;
    g_delegate->launch();
}

AppDelegate *shell() {
    return g_delegate;
}

void showSummary() {
    if (AppDelegate *s = started()) s->showCard();
}

void replyOnScreen() {
    AppDelegate *s = started();
    if (!s) return;
    s->screen().setTab(ScreenHelper::Tab::Screen);
    s->showCard();
    QCoro::Task<> reading = s->screen().read();
}

void checkNow() {
    if (AppDelegate *s = started()) s->menuCheck();
}

void openSort() {
    if (AppDelegate *s = started()) s->showSort();
}

void openSettings() {
    if (AppDelegate *s = started()) s->showSettings();
}

void setMenuBarVisible(bool visible) {
    Q_UNUSED(visible);
}

int openCount() {
    return g_delegate ? int(g_delegate->room().openItems().size()) : 0;
}

QWidget *miniView(std::function<void()> close, QWidget *parent) {
    if (!started()) return new QWidget(parent);
    // The hook as it is now: a later change does not reach a view already made.
    const std::function<void()> hub = openHub;
    // Closing the pop-up may destroy the view and these closures with it: work on copies.
    auto closing = [close](std::function<void()> then) {
        return [close, then] {
            const std::function<void()> c = close, t = then;
            if (c) c();
            if (t) t();
        };
    };
    EmailMini::Actions actions;
    actions.showSummary = closing(&showSummary);
    actions.replyOnScreen = closing(&replyOnScreen);
    actions.checkNow = &checkNow;
    actions.sort = closing(&openSort);
    actions.settings = closing(&openSettings);
    actions.openApp = closing(hub);
    return new EmailMini(g_delegate->room(), std::move(actions), parent);
}

QMenu *menu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    using ThemeKit::HVNMenuItem;
    menu->addAction(new HVNMenuItem(QObject::tr("Show Today’s Summary"), QString(), &showSummary, menu));
    menu->addAction(
        new HVNMenuItem(QObject::tr("Reply to Email on Screen"), QString(), &replyOnScreen, menu));
    menu->addAction(new HVNMenuItem(QObject::tr("Check Email Now"), QString(), &checkNow, menu));
    // "&&" shows as one "&" (a single one would mark an access key).
    menu->addAction(new HVNMenuItem(QObject::tr("Sort && Clean Inbox…"), QString(), &openSort, menu));
    menu->addSeparator();
    menu->addAction(new HVNMenuItem(QObject::tr("Settings…"), QString(), &openSettings, menu));
    return menu;
}

} // namespace EmailKit::InkwrenTool
