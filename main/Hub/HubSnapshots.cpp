/*
 * Renders the hub's views to PNG files and prints the results on standard output. run() saves four
 * bare pages, then the whole window on three pages, and ends with menuShots(), which opens the
 * drop-down on each tab, checks its position and saves its content. Both work on the shared Hub
 * and the stored settings: the hub stays on the last page set, while the remembered menu tab is
 * put back.
 */
#include "main/Hub/HubSnapshots.h"

#include "Platform/Defaults.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/HVNSnapshot.h"
#include "main/Hub/HomePage.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/HubPages.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/SettingsPage.h"
#include "main/Hub/ToolPage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <memory>

using namespace ThemeKit;

namespace Halvenor::HubSnapshots {

namespace {

void say(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Flushed per line, because output to a pipe or file is otherwise held back in a buffer.
    std::fflush(stdout);
}

// Writes whole numbers with a decimal, so x 1450, y 30, 380 by 500 becomes "(1450.0, 30.0, 380.0,
// 500.0)".
QString rectText(const QRect &r) {
    auto n = [](int v) { return QString::number(v) + QStringLiteral(".0"); };
    return QStringLiteral("(") + n(r.x()) + QStringLiteral(", ") + n(r.y()) + QStringLiteral(", ") +
           n(r.width()) + QStringLiteral(", ") + n(r.height()) + QStringLiteral(")");
}

// Keeps the event loop turning for about the given time, so timers and repaints still happen.
// processEvents() returns as soon as nothing is pending, and the short sleep keeps the loop from
// spinning.
void settle(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

} // namespace

void run(const QString &given) {
    // An empty folder means the current one, never the file system's root.
    const QString dir = given.isEmpty() ? QStringLiteral(".") : given;
    QDir().mkpath(dir);
    Hub &hub = Hub::shared();
    auto path = [&dir](const QString &name) {
        return dir + QLatin1Char('/') + name + QStringLiteral(".png");
    };

    const QList<QPair<HubPage, std::function<QWidget *()>>> pages = {
        {HubPage::home, [&hub] { return static_cast<QWidget *>(new HomePage(hub)); }},
        {HubPage::email, [&hub] { return static_cast<QWidget *>(ToolPage::email(hub)); }},
        {HubPage::screen, [&hub] { return static_cast<QWidget *>(ToolPage::screen(hub)); }},
        {HubPage::settings, [&hub] { return static_cast<QWidget *>(new SettingsPage(hub)); }},
    };
    for (const auto &[page, make] : pages) {
        // The page is set before the view is made, so the view is built with the hub already on
        // it.
        hub.setPage(page);
        std::unique_ptr<QWidget> view(make());
        HVNSnapshot::save(view.get(), QSizeF(1120, 760), path(QStringLiteral("hub-") + id(page)));
    }
    for (HubPage page : {HubPage::home, HubPage::calendar, HubPage::settings}) {
        hub.setPage(page);
        std::unique_ptr<HubWindow> window(new HubWindow(hub, hubPages(hub)));
        // The unique_ptr owns this window; with the attribute HubWindow sets on itself, a close
        // would delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        HVNSnapshot::save(window.get(), QSizeF(1180, 820), path(QStringLiteral("window-") + id(page)));
    }
    menuShots(dir);
    say(QStringLiteral("hub snapshots saved in ") + given);
}

void menuShots(const QString &given) {
    const QString dir = given.isEmpty() ? QStringLiteral(".") : given;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect frame = screen->geometry();
    const QRect visible = screen->availableGeometry();
    // Stands for the tray item: 300 points in from the right, in the bar's height.
    const QRectF item(frame.right() + 1 - 300, frame.top(), 40, visible.top() - frame.top());
    const QVariant remembered = Platform::Defaults::value(QLatin1String(HubMenuView::tabKey));

    HVNDropdown dropdown(380);
    for (HubMenuView::MenuTab tab : {HubMenuView::MenuTab::school, HubMenuView::MenuTab::email}) {
        const QString raw = HubMenuView::raw(tab);
        // The tab is chosen through this stored value alone, as the view's constructor is given
        // none, so it must be written before show().
        Platform::Defaults::setValue(QLatin1String(HubMenuView::tabKey), raw);
        dropdown.show(item, screen, nullptr, [] {
            return new HubMenuView(
                Hub::shared(), [] {}, [](HubPage) {});
        });
        settle(1000);
        const std::optional<QRect> panel = dropdown.frameForTest();
        QWidget *view = dropdown.viewForTest();
        if (panel && view) {
            // On a screen 1920 wide starting at 0, the item begins at 1620 and its centre is 1640.
            // A panel at 1450, 380 wide, has right() 1829, the last column, so 1830 is its edge
            // and it spans the centre.
            const qreal centre = item.center().x();
            const bool pass = panel->top() >= item.bottom() && panel->bottom() <= visible.bottom() + 1 &&
                              panel->left() <= centre && panel->right() + 1 >= centre;
            say(QStringLiteral("menu ") + raw + QStringLiteral(": ") + rectText(*panel) + QLatin1Char(' ') +
                (pass ? QStringLiteral("PASS") : QStringLiteral("FAIL")));
            HVNSnapshot::save(view, dir + QStringLiteral("/menu-") + raw + QStringLiteral(".png"));
        }
        dropdown.close();
    }
    // An invalid value means no tab was stored before, so the key is removed rather than left
    // holding the last tab shown.
    if (remembered.isValid())
        Platform::Defaults::setValue(QLatin1String(HubMenuView::tabKey), remembered);
    else
        Platform::Defaults::remove(QLatin1String(HubMenuView::tabKey));
}

} // namespace Halvenor::HubSnapshots
