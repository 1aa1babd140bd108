// The class bar over the app's own windows, under openbox on a laptop's screen with a 32 px panel
// band, the school set up and the bar switched on, during a block: a list opened where the bar lies
// shows above it, also after the bar's next refresh, and a real click where the two overlap chooses
// the entry the student sees; while the pointer is on one of the app's windows under the bar (the
// hub's footer links) the bar steps aside, and it comes back when the pointer leaves. Over what is
// no window of the app it stays, letting clicks through. The mail card shown in its corner has the bar
// sit clear of it (and of the screen tool's panel), and back in its corner once the card has gone;
// that also at 1920x1080 at 200 % (registered once more there).
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Screens/DayDetail.h"
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/App/KeyPanel.h"
#include "Platform/Defaults.h"
#include "Platform/X11.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ThemeKit/FooterLink.h"
#include "ThemeKit/Pointer.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubWindow.h"
#include "servers/Deadline.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace X11 = Platform::X11;

namespace {

QString text(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether `upper` lies above `lower` among the root window's children (frames and windows outside
// the window manager alike).
bool stackedAbove(quint32 upper, quint32 lower) {
    const QList<quint32> stack = X11::children(X11::root());
    const qsizetype u = stack.indexOf(X11::topLevel(upper)), l = stack.indexOf(X11::topLevel(lower));
    return u >= 0 && l >= 0 && u > l;
}

QRect globalRect(const QWidget *w) {
    return QRect(w->mapToGlobal(QPoint()), w->size());
}

QRect workArea() {
    const QList<quint32> area = X11::cardinalList(X11::root(), "_NET_WORKAREA");
    if (area.size() < 4) return {};
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

// Where a window lies on the screen, frame included, in device pixels.
QRect onScreen(const QWidget *w) {
    return X11::rootGeometry(X11::topLevel(quint32(w->winId()))).value_or(QRect());
}

} // namespace

class TstHubClassBar : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;

    HubWindow *hub() const { return m_delegate->window(); }
    QWidget *bar() const {
        CalendarKit::OverlayBar *overlay = CalendarKit::BellquillTool::overlay();
        return overlay ? overlay->panel() : nullptr;
    }
    // The hub moved so that `widget`'s top-left lands at `at`, once the window system has it there.
    bool moveHubSoThat(const QWidget *widget, QPoint at) {
        const QPoint by = at - widget->mapToGlobal(QPoint());
        hub()->move(hub()->pos() + by);
        return QTest::qWaitFor([&] { return widget->mapToGlobal(QPoint()) == at; }, HvnTest::deadlineMs());
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(),
                 qEnvironmentVariableIsSet("HVN_EXPECT_RATIO")
                     ? qEnvironmentVariable("HVN_EXPECT_RATIO").toDouble()
                     : 1.0);
        // The fixture school with the class bar switched on; the mail tool has met the student (its
        // welcome card would stand in the bar's corner).
        QFile fixture(HVN_FIXTURES "/hub/data.json");
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QJsonObject data = QJsonDocument::fromJson(fixture.readAll()).object();
        QJsonObject settings = data.value("settings").toObject();
        settings.insert("overlayOn", true);
        data.insert("settings", settings);
        QFile school(m_data.filePath("data.json"));
        QVERIFY(school.open(QIODevice::WriteOnly));
        school.write(QJsonDocument(data).toJson());
        school.close();
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        qputenv("IW_DATA_DIR", m_data.filePath("inkwren").toLocal8Bit());
        Platform::Defaults::setValue(QString::fromLatin1(EmailKit::AppDelegate::welcomedKey), true);

        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(hub(), HvnTest::deadlineMs()));
        QTRY_VERIFY(bar());
        QVERIFY(QTest::qWaitForWindowExposed(bar(), HvnTest::deadlineMs()));
        m_delegate->show(HubPage::calendar);
        CalendarKit::BellquillTool::store().setTab(CalendarKit::CalTab::calendar);
        QTRY_VERIFY(hub()->findChild<CalendarKit::DayDetail *>());
    }
    void cleanupTestCase() { delete m_delegate; }

    // The Day type list opened right above the bar, as with the hub near the bottom of the screen.
    void listShowsAboveTheBar() {
        auto *detail = hub()->findChild<CalendarKit::DayDetail *>();
        QComboBox *picker = nullptr;
        for (QComboBox *box : detail->findChildren<QComboBox *>())
            if (box->isVisible() && box->findText(QStringLiteral("No school")) >= 0) picker = box;
        QVERIFY(picker);
        // Scrolled into view once the page has laid itself out.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        detail->ensureWidgetVisible(picker);
        const QRect b = bar()->geometry();
        const QPoint target(b.center().x() - picker->width() / 2, b.top() - 8 - picker->height());
        QVERIFY(moveHubSoThat(picker, target));
        QTRY_COMPARE(X11::rootGeometry(quint32(hub()->winId())).value_or(QRect()).topLeft(),
                     hub()->geometry().topLeft());
        QCOMPARE(picker->mapToGlobal(QPoint()), target);
        // Opened by a real click, clear of the bar.
        QVERIFY(!b.contains(globalRect(picker).center()));
        QVERIFY(Pointer::clickAt(globalRect(picker).center()));
        QAbstractItemView *list = picker->view();
        QTRY_VERIFY(list->isVisible());
        QWidget *popup = list->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup, HvnTest::deadlineMs()));
        QVERIFY2(popup->geometry().intersects(b), qPrintable(text(popup->geometry()) + " / bar " + text(b)));
        // The bar's refresh, as its timer makes it each second or minute.
        CalendarKit::BellquillTool::overlay()->update();
        const quint32 barId = quint32(bar()->winId()), popupId = quint32(popup->winId());
        QTRY_VERIFY(X11::isViewable(barId));
        QTRY_VERIFY2(stackedAbove(popupId, barId), "the bar lies over the list");
        if (qEnvironmentVariableIsSet("HVN_TEST_SHOTS"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("HVN_TEST_SHOTS") +
                                                                 QStringLiteral("/class bar list.png"));

        // The lowest entry that lies where the bar does, chosen by a click there.
        int row = -1;
        QRect where;
        for (int i = 0; i < picker->count(); ++i) {
            const QRect item(
                list->viewport()->mapToGlobal(list->visualRect(picker->model()->index(i, 0)).topLeft()),
                list->visualRect(picker->model()->index(i, 0)).size());
            if (item.intersects(b) && i != picker->currentIndex()) {
                row = i;
                where = item.intersected(b);
            }
        }
        QVERIFY2(row >= 0, "no entry of the list lies where the bar does");
        const QString chosen = picker->itemText(row), before = picker->currentText();
        QVERIFY(Pointer::clickAt(where.center()));
        QTRY_VERIFY(!list->isVisible());
        QTRY_COMPARE(picker->currentText(), chosen);
        // A school day again, as the next test needs the bar.
        emit picker->activated(picker->findText(before));
        QTRY_COMPARE(picker->currentText(), before);
        QTRY_VERIFY(bar());
    }

    // Where the pointer goes on the bar's rectangle: the bar steps aside only where one of the app's
    // windows lies under it, and is back once the pointer leaves.
    void barStepsAsideForTheAppsWindows_data() {
        QTest::addColumn<QString>("under");
        QTest::addColumn<bool>("aside");
        QTest::newRow("a footer link of the hub") << "footer link" << true;
        QTest::newRow("the desktop, no window of the app") << "desktop" << false;
    }
    void barStepsAsideForTheAppsWindows() {
        QFETCH(QString, under);
        QFETCH(bool, aside);
        const QRect b = bar()->geometry();
        const quint32 barId = quint32(bar()->winId());
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        ThemeKit::FooterLink *link = nullptr;
        for (ThemeKit::FooterLink *l : hub()->findChildren<ThemeKit::FooterLink *>())
            if (l->isVisible()) link = l;
        QVERIFY(link);
        QPoint clear;
        if (under == "footer link") {
            QVERIFY(moveHubSoThat(link, b.center() - QPoint(link->width() / 2, link->height() / 2)));
            // The pointer first on the hub, clear of the bar.
            clear = hub()->mapToGlobal(QPoint(40, 40));
        } else {
            // Nothing of the app on screen but the bar.
            hub()->showMinimized();
            QTRY_VERIFY(!X11::isViewable(quint32(hub()->winId())));
            clear = work.topLeft() + QPoint(40, 40);
        }
        QVERIFY(!b.contains(clear));
        QVERIFY(Pointer::moveTo(clear));
        // The app has seen the pointer leave the bar's place.
        QTRY_VERIFY(!CalendarKit::BellquillTool::overlay()->isAside());
        QTRY_VERIFY(X11::isViewable(barId));
        CalendarKit::BellquillTool::overlay()->update();
        QVERIFY(X11::isViewable(barId));

        const QPoint onBar = under == "footer link" ? globalRect(link).center() : b.center();
        QVERIFY(b.contains(onBar));
        QVERIFY(Pointer::moveTo(onBar));
        if (aside) {
            QTRY_VERIFY2(!X11::isViewable(barId), "the bar still covers the link under the pointer");
            // Its refresh keeps it aside while the pointer stays.
            CalendarKit::BellquillTool::overlay()->update();
            QVERIFY(!X11::isViewable(barId));
        } else {
            // Settled: every event of the move has been read.
            QTRY_COMPARE(QCursor::pos(), onBar);
            QCoreApplication::processEvents();
            QVERIFY(X11::isViewable(barId));
        }
        QVERIFY(Pointer::moveTo(clear));
        QTRY_VERIFY(X11::isViewable(barId));
        m_delegate->show(HubPage::calendar);
        QTRY_VERIFY(X11::isViewable(quint32(hub()->winId())));
    }

    // The mail card in the bar's corner (its summary or welcome at the summary time, Check now), alone
    // or with the screen tool's panel up: the bar lies clear of both, inside the work area, so the
    // card's buttons and account line show; the card gone, the bar is back in its corner.
    void barClearOfTheCard_data() {
        QTest::addColumn<QStringList>("order");
        QTest::newRow("the card") << QStringList{"card"};
        QTest::newRow("the panel, then the card") << QStringList{"panel", "card"};
        QTest::newRow("the card, then the panel") << QStringList{"card", "panel"};
    }
    void barClearOfTheCard() {
        QFETCH(QStringList, order);
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect corner(CalendarKit::OverlayBar::origin(CalendarKit::OverlayCorner::bottomRight, work) *
                               ratio,
                           CalendarKit::OverlayBar::size * ratio);
        // The pointer off every window of the app, so the bar never stands aside for it.
        QVERIFY(Pointer::xdotool({"mousemove", "1", QString::number(workArea().center().y())}));
        QTRY_VERIFY(QCursor::pos().x() <= 1);
        CalendarKit::BellquillTool::overlay()->update();
        QTRY_VERIFY(bar() && X11::isViewable(quint32(bar()->winId())));
        QTRY_COMPARE(onScreen(bar()), corner);

        for (const QString &window : order) {
            if (window == "card")
                EmailKit::InkwrenTool::showSummary();
            else
                ScreenKit::GlintaraTool::askWithoutScreen();
            QWidget *w = window == "card" ? static_cast<QWidget *>(EmailKit::InkwrenTool::shell()->panel())
                                          : ScreenKit::GlintaraTool::notifications()->panel();
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
        }
        QWidget *card = EmailKit::InkwrenTool::shell()->panel();
        const bool panelUp = order.contains("panel");
        QWidget *panel = panelUp ? ScreenKit::GlintaraTool::notifications()->panel() : nullptr;
        QString why;
        const auto clear = [&] {
            const QRect b = onScreen(bar()), c = onScreen(card), p = panelUp ? onScreen(panel) : QRect();
            why = QStringLiteral("bar %1, card %2, panel %3, work area %4")
                      .arg(text(b), text(c), text(p), text(workArea()));
            return X11::isViewable(quint32(bar()->winId())) && workArea().contains(b) && !b.intersects(c) &&
                   !(panelUp && b.intersects(p));
        };
        // At once, and still after the bar's next refresh.
        QVERIFY2(QTest::qWaitFor(clear, HvnTest::deadlineMs()), qPrintable(why));
        CalendarKit::BellquillTool::overlay()->update();
        QVERIFY2(clear(), qPrintable(why));
        if (qEnvironmentVariableIsSet("HVN_TEST_SHOTS"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("HVN_TEST_SHOTS") +
                                                                 "/" + QTest::currentDataTag() + ".png");

        // The card gone (the panel may stay up): the bar is back in its corner before its next refresh.
        card->hide();
        QTRY_COMPARE(onScreen(bar()), corner);
        if (panelUp) ScreenKit::GlintaraTool::notifications()->hide();
    }
};

QTEST_MAIN(TstHubClassBar)
#include "tst_hub_class_bar.moc"
