// Windows the student asks for from the tray while the app's floating windows are up, on a laptop's
// screen with a 32 px panel band under openbox (registered once per screen): a first start with
// nothing stored brings up the screen tool's panel and the mail tool's welcome card, both staying on
// top. Each window asked for comes up whole in front of them, in the work area: beside them where
// the work area has room, else they step behind it, still up. A floating window the student clicks
// where it shows is back on top. Frames and the stacking order are read from X once they settle;
// clicks are real X input.
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/App/KeyPanel.h"
#include "Hub/TrayHost.h"
#include "Platform/X11.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ThemeKit/Pointer.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/StatusNotifierItem.h"
#include "main/Main/ScreenToolWiring.h"
#include "main/Updater/UpdateView.h"
#include "main/Updater/Updater.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QDateTime>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Halvenor;
namespace X11 = Platform::X11;

namespace {

QString text(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect workArea() {
    const QList<quint32> area = X11::cardinalList(X11::root(), "_NET_WORKAREA");
    if (area.size() < 4) return {};
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

// The window manager's frame of a client window, in device pixels.
QRect frameOf(quint32 window) {
    return X11::rootGeometry(X11::topLevel(window)).value_or(QRect());
}

bool onTop(quint32 window) {
    return X11::atomList(window, "_NET_WM_STATE").contains(X11::atom("_NET_WM_STATE_ABOVE"));
}

// What keeps the window from showing whole: windows of this process stacked above it whose frames
// overlap its frame (with how much), and any part outside the work area.
QStringList hiddenBy(quint32 window) {
    const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
    const qsizetype at = stack.indexOf(window);
    if (at < 0) return {QStringLiteral("(not managed)")};
    const QRect frame = frameOf(window);
    QStringList out;
    // Inside the work area, title bar and all, however small the screen: what doesn't fit scrolls.
    const QRect area = workArea();
    if (!area.contains(frame))
        out << QStringLiteral("frame %1 outside the work area %2").arg(text(frame), text(area));
    for (qsizetype i = at + 1; i < stack.size(); ++i) {
        if (X11::cardinal(stack[i], "_NET_WM_PID") != quint32(QCoreApplication::applicationPid())) continue;
        const QRect over = frameOf(stack[i]).intersected(frame);
        if (X11::isViewable(stack[i]) && !over.isEmpty())
            out << QStringLiteral("\"%1\" %2 over %3 at %4")
                       .arg(X11::title(stack[i]), text(frameOf(stack[i])), text(frame), text(over));
    }
    return out;
}

// A point of `frame` a few pixels in from its edge and outside every one of `covers`, if there is one.
std::optional<QPoint> bareEdge(const QRect &frame, const QList<QRect> &covers) {
    const QRect inner = frame.adjusted(6, 6, -6, -6);
    for (int step = 0; step <= 16; ++step) {
        const int x = inner.left() + inner.width() * step / 16;
        const int y = inner.top() + inner.height() * step / 16;
        for (const QPoint p : {QPoint(x, inner.top()), QPoint(x, inner.bottom()), QPoint(inner.left(), y),
                               QPoint(inner.right(), y)})
            if (std::none_of(covers.cbegin(), covers.cend(), [&](const QRect &c) { return c.contains(p); }))
                return p;
    }
    return std::nullopt;
}

quint32 activeWindow() {
    return X11::windowList(X11::root(), "_NET_ACTIVE_WINDOW").value(0);
}

// A real click at a point in device pixels, once Qt has seen the pointer there.
bool clickAtDevice(QPoint at, qreal ratio) {
    if (!Pointer::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())})) return false;
    const bool there = QTest::qWaitFor(
        [&] { return (QPointF(QCursor::pos()) * ratio - QPointF(at)).manhattanLength() <= 2 * ratio; },
        HvnTest::deadlineMs());
    return there && Pointer::xdotool({"click", "1"});
}

QWidget *windowTitled(const QString &title) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

QWidget *updateWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<UpdateView *>()) return w;
    return nullptr;
}

QWidget *screenSettings() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<ScreenKit::SettingsView *>()) return w;
    return nullptr;
}

} // namespace

class TstHubFloating : public QObject {
    Q_OBJECT
    QDBusConnection m_host =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
    TrayHost::Watcher m_watcher;
    HubDelegate *m_delegate = nullptr;

    QWidget *panel() const { return ScreenKit::GlintaraTool::notifications()->panel(); }
    QWidget *card() const { return EmailKit::InkwrenTool::shell()->panel(); }
    qreal ratio() const { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

    QDBusMessage call(const QString &path, const QString &iface, const QString &member,
                      const QVariantList &args) {
        return TrayHost::call(m_host, m_delegate->menuBar()->statusNotifierItem()->serviceName(), path, iface,
                              member, args, 10000);
    }
    // The tray menu's entry at a path of labels, chosen as a host chooses it.
    bool chooseInTray(const QStringList &labels) {
        const QDBusMessage r = call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                    QStringLiteral("GetLayout"), {0, -1, QStringList()});
        TrayHost::MenuNode node = TrayHost::menuLayout(r);
        for (const QString &label : labels) {
            const auto it = std::find_if(node.children.cbegin(), node.children.cend(),
                                         [&](const TrayHost::MenuNode &c) { return c.label() == label; });
            if (it == node.children.cend()) return false;
            node = *it;
        }
        call(StatusNotifierItem::menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
             {node.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        return true;
    }
    // The window a row asks for, if the app shows it now.
    QWidget *shown(const QString &window) {
        if (window == "update") return updateWindow();
        if (window == "sort") return windowTitled(QStringLiteral("Sort & Clean Inbox"));
        if (window == "screen settings") return screenSettings();
        if (window == "mail settings") return windowTitled(QStringLiteral("Inkwren Settings"));
        HubWindow *hub = m_delegate->window();
        return hub && hub->isVisible() ? hub : nullptr;
    }
    QWidget *askFor(const QString &window) {
        const QHash<QString, QStringList> entries{
            {"update", {QStringLiteral("Check for Updates…")}},
            {"sort", {QStringLiteral("Inkwren"), QStringLiteral("Sort & Clean Inbox…")}},
            {"screen settings", {QStringLiteral("Glintara"), QStringLiteral("Settings…")}},
            {"mail settings", {QStringLiteral("Inkwren"), QStringLiteral("Settings…")}},
            {"hub", {QStringLiteral("Open Halvenor")}},
        };
        if (!chooseInTray(entries.value(window))) return nullptr;
        if (!QTest::qWaitFor([&] { return shown(window) != nullptr; }, HvnTest::deadlineMs())) return nullptr;
        return shown(window);
    }
    // The panel and the card up and on top, and nothing asked for in front of them.
    void floatingUp() {
        for (const QString window : {"update", "sort", "screen settings", "mail settings", "hub"})
            if (QWidget *w = shown(window)) w->close();
        QTRY_VERIFY(!shown("update") && !shown("sort") && !shown("screen settings") &&
                    !shown("mail settings"));
        EmailKit::InkwrenTool::shell()->showCard();
        ScreenKit::GlintaraTool::askWithoutScreen();
        for (QWidget *w : {card(), panel()}) {
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
            QTRY_VERIFY(onTop(quint32(w->winId())));
        }
        QTRY_VERIFY(panel()->isActiveWindow());
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
        QVERIFY(workArea().isValid());
        // The band is kept free.
        QVERIFY(workArea().height() < QGuiApplication::primaryScreen()->geometry().height() * ratio());
        if (qEnvironmentVariableIsSet("HVN_EXPECT_RATIO"))
            QCOMPARE(ratio(), qEnvironmentVariable("HVN_EXPECT_RATIO").toDouble());
        // Nothing stored: the wrapper's home is new, and no tool is pointed at data of its own.
        for (const char *name : {"BQ_DATA_DIR", "GT_DATA_DIR", "IW_DATA_DIR"})
            QVERIFY(!qEnvironmentVariableIsSet(name));
        QVERIFY(m_watcher.serveOn(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"))));
        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(m_delegate->menuBar()->statusNotifierItem());
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window(), HvnTest::deadlineMs()));
        // The first start's floating windows, the panel with the keyboard.
        QTRY_VERIFY(panel() && panel()->isVisible());
        QTRY_VERIFY(card() && card()->isVisible());
        QTRY_VERIFY(panel()->isActiveWindow());
    }
    void cleanupTestCase() { delete m_delegate; }

    void askedForComesUpWhole_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("update window, tray's Check for Updates…") << "update";
        QTest::newRow("Sort & Clean, tray") << "sort";
        QTest::newRow("Glintara Settings, tray") << "screen settings";
        QTest::newRow("Inkwren Settings, tray") << "mail settings";
        QTest::newRow("hub, tray's Open Halvenor") << "hub";
    }
    void askedForComesUpWhole() {
        QFETCH(QString, window);
        floatingUp();
        QPointer<QWidget> w = askFor(window);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
        const quint32 id = quint32(w->winId());
        QTRY_COMPARE(activeWindow(), id);
        QTRY_VERIFY2(hiddenBy(id).isEmpty(), qPrintable(hiddenBy(id).join(QStringLiteral("; "))));
        if (qEnvironmentVariableIsSet("HVN_TEST_SHOTS"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("HVN_TEST_SHOTS") +
                                                                 "/" + QTest::currentDataTag() + ".png");

        // Still up; the ones clear of it still on top.
        const QRect frame = frameOf(id);
        QList<QWidget *> behind;
        for (QWidget *f : {panel(), card()}) {
            const quint32 fid = quint32(f->winId());
            QVERIFY(X11::isViewable(fid));
            if (frameOf(fid).intersects(frame))
                behind << f;
            else
                QVERIFY2(onTop(fid), qPrintable(f->windowTitle()));
        }
        // The student goes back to one: a click where it shows puts it on top again, in front.
        for (QWidget *f : std::as_const(behind)) {
            const quint32 fid = quint32(f->winId());
            const std::optional<QPoint> bare = bareEdge(frameOf(fid), {frame});
            if (!bare) continue;
            QVERIFY(clickAtDevice(*bare, ratio()));
            QTRY_VERIFY(onTop(fid));
            const auto inFront = [&] {
                const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
                return stack.indexOf(fid) > stack.indexOf(id);
            };
            QTRY_VERIFY(inFront());

            // And then to the window again: a click where it still shows (inside it, clear of the
            // title bar's buttons), else the taskbar's way (a pager's activation). The keyboard
            // never stays in a window under a floating one.
            QList<QRect> covers;
            const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
            for (qsizetype i = stack.indexOf(id) + 1; i < stack.size(); ++i)
                if (X11::isViewable(stack[i])) covers << frameOf(stack[i]);
            const QRect inside =
                QRect(w->geometry().topLeft() * ratio(), w->size() * ratio()).intersected(workArea());
            if (const std::optional<QPoint> back = bareEdge(inside, covers))
                QVERIFY(clickAtDevice(*back, ratio()));
            else
                QVERIFY(Pointer::xdotool({"windowactivate", QString::number(id)}));
            QTRY_COMPARE(activeWindow(), id);
            QTRY_VERIFY2(hiddenBy(id).isEmpty(), qPrintable(hiddenBy(id).join(QStringLiteral("; "))));
            break;
        }
    }

    // Dialogs the app opens, however small the screen: inside the work area, title bar and all.
    void dialogInsideTheWorkArea_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("About Halvenor, the hub's menu") << "About Halvenor";
        QTest::newRow("Add your personal email, Inkwren Settings") << "Add your personal email";
    }
    void dialogInsideTheWorkArea() {
        QFETCH(QString, title);
        QString why = QStringLiteral("never shown");
        bool inside = false;
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + HvnTest::deadlineMs();
        QTimer poll;
        poll.setInterval(20);
        // Read from X once the window manager has framed it, then closed: the About box is modal.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() == Qt::Dialog && w->windowTitle() == title) box = w;
            if (!box) return;
            const quint32 id = quint32(box->winId());
            const QRect frame = frameOf(id);
            why = QStringLiteral("frame %1 in the work area %2").arg(text(frame), text(workArea()));
            inside = X11::isViewable(id) && frame.isValid() && X11::topLevel(id) != id &&
                     workArea().contains(frame);
            if (inside || QDateTime::currentMSecsSinceEpoch() > until) {
                poll.stop();
                if (qEnvironmentVariableIsSet("HVN_TEST_SHOTS"))
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        qEnvironmentVariable("HVN_TEST_SHOTS") + "/" + QTest::currentDataTag() + ".png");
                box->close();
            }
        });
        poll.start();
        if (title == "About Halvenor") {
            QWidget *hub = askFor("hub");
            QVERIFY(hub);
            QAction *about = nullptr;
            for (QAction *a : hub->findChildren<QAction *>())
                if (a->text() == title) about = a;
            QVERIFY(about);
            about->trigger();
        } else {
            QWidget *settings = askFor("mail settings");
            QVERIFY(settings);
            QAbstractButton *add = nullptr;
            for (QAbstractButton *b : settings->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text().startsWith(QStringLiteral("Add personal email"))) add = b;
            QVERIFY(add);
            add->click();
            QVERIFY(QTest::qWaitFor([&] { return !poll.isActive(); }, 2 * HvnTest::deadlineMs()));
            settings->close();
        }
        QVERIFY2(inside, qPrintable(why));
    }

    // The first start's panel and card, shown and grown in any order: apart where the work area has
    // room for both, else overlapping least with the card's tabs and close button in sight.
    void apartInAnyOrder_data() {
        QTest::addColumn<QString>("order");
        QTest::newRow("the panel, the card, then the panel grows") << "panel card grow";
        QTest::newRow("card, then the panel, which grows") << "card panel grow";
        QTest::newRow("the panel, which grows, then the card") << "panel grow card";
    }
    void apartInAnyOrder() {
        QFETCH(QString, order);
        for (const QString window : {"update", "sort", "screen settings", "mail settings", "hub"})
            if (QWidget *w = shown(window)) w->close();
        ScreenKit::GlintaraTool::notifications()->hide();
        card()->hide();
        QTRY_VERIFY(!panel()->isVisible() && !card()->isVisible());
        for (const QString &step : order.split(' ')) {
            if (step == "card") {
                EmailKit::InkwrenTool::shell()->showCard();
                QVERIFY(QTest::qWaitForWindowExposed(card(), HvnTest::deadlineMs()));
            } else if (step == "panel") {
                ScreenKit::GlintaraTool::askWithoutScreen();
                QVERIFY(QTest::qWaitForWindowExposed(panel(), HvnTest::deadlineMs()));
            } else {
                // A conversation makes it taller where it lies (a question asked while an answer is
                // still being written is dropped; the first answer takes the welcome's place).
                ScreenKit::Assistant *a = ScreenKit::GlintaraTool::notifications()->a();
                QTRY_COMPARE(panel()->height(), panel()->sizeHint().height());
                const int before = panel()->height();
                for (int i = 1; i <= 4; ++i) {
                    QTRY_VERIFY(!a->answering());
                    a->ask(QStringLiteral("What is due this week? (%1)").arg(i));
                    QTRY_COMPARE(a->messages().size(), 2 * i);
                }
                // Unless it already had all the height the work area leaves it (a panel opened
                // again keeps the height of its last conversation).
                const int room = qRound(workArea().height() / ratio()) - 8;
                QTRY_VERIFY2(
                    panel()->height() > before || before >= room,
                    qPrintable(QStringLiteral("%1 then %2 high").arg(before).arg(panel()->height())));
            }
        }
        const quint32 pid = quint32(panel()->winId()), cid = quint32(card()->winId());
        const QRect area = workArea();
        const int gap = qRound(EmailKit::AppDelegate::cornerGap * ratio());
        QString why;
        const auto laidOut = [&] {
            const QRect p = frameOf(pid), c = frameOf(cid);
            const QRect both = p.intersected(c);
            why = QStringLiteral("panel %1 (asked %2), card %3 (asked %4), work area %5")
                      .arg(text(p), text(panel()->geometry()), text(c), text(card()->geometry()), text(area));
            // X has what the app asked for.
            if (p != QRect((panel()->pos() * ratio()), panel()->size() * ratio()) ||
                c != QRect((card()->pos() * ratio()), card()->size() * ratio()))
                return false;
            if (p.width() + c.width() + gap <= area.width() || p.height() + c.height() + gap <= area.height())
                return both.isEmpty();
            const qint64 sideBySide =
                qint64(p.width() + c.width() + gap - area.width()) * std::min(p.height(), c.height());
            const qint64 stacked =
                qint64(p.height() + c.height() + gap - area.height()) * std::min(p.width(), c.width());
            if (qint64(both.width()) * both.height() > std::min(sideBySide, stacked)) return false;
            // The card's tabs and close button: no window of the app above the card covers them.
            const QList<quint32> stack = X11::windowList(X11::root(), "_NET_CLIENT_LIST_STACKING");
            for (const QAbstractButton *b : card()->findChildren<QAbstractButton *>()) {
                const QString name = b->accessibleName().isEmpty() ? b->text() : b->accessibleName();
                if (!b->isVisible() || (name != "Daily summary" && name != "On screen" && name != "Close"))
                    continue;
                const QRect r(b->mapToGlobal(QPoint()) * ratio(), b->size() * ratio());
                for (qsizetype i = stack.indexOf(cid) + 1; i < stack.size(); ++i)
                    if (X11::cardinal(stack[i], "_NET_WM_PID") ==
                            quint32(QCoreApplication::applicationPid()) &&
                        X11::isViewable(stack[i]) && frameOf(stack[i]).intersects(r)) {
                        why += QStringLiteral("; \"%1\" %2 under %3")
                                   .arg(name, text(r), text(frameOf(stack[i])));
                        return false;
                    }
            }
            return true;
        };
        QVERIFY2(QTest::qWaitFor(laidOut, HvnTest::deadlineMs()), qPrintable(why));
    }
};

QTEST_MAIN(TstHubFloating)
#include "tst_hub_floating.moc"
