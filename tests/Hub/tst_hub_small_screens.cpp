// The app's first start and the hub window on small screens under openbox, as a student's laptop
// shows them: 1366x768 and 1280x720, a 32 px panel band kept free (openbox's margins), scaled by
// Xft.dpi or QT_SCALE_FACTOR (the test is registered once per screen). The work area and every frame
// are read from X. The hub fits the work area, frame included, at the first start and when a frame
// saved elsewhere comes back; where even its least size doesn't fit, that gives way and the page
// scrolls. The screen tool's panel and the mail tool's welcome card lie apart where there is room.
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/App/KeyPanel.h"
#include "Hub/AppData.h"
#include "Platform/Defaults.h"
#include "Platform/X11.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Capture/ScreenLook.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/ActionGrid.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ThemeKit/HVNFooterBar.h"
#include "main/Hub/HomePage.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/ToolCard.h"
#include "main/Main/ScreenToolWiring.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QDataStream>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace X11 = Platform::X11;

namespace {

QString text(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The work area the window manager announces, in device pixels.
QRect workArea() {
    const QList<quint32> area = X11::cardinalList(X11::root(), "_NET_WORKAREA");
    if (area.size() < 4) return {};
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

// The window manager's frame of a window, in device pixels.
QRect frameOf(const QWidget *window) {
    return X11::rootGeometry(X11::topLevel(quint32(window->winId()))).value_or(QRect());
}

// A frame as Qt saves it (format 3), as an earlier run on another screen would have left it.
QByteArray savedFrame(const QRect &geometry, const QMargins &frame, int screenWidth) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_0);
    s << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << geometry.marginsAdded(frame) << geometry
      << qint32(0) << quint8(0) << quint8(0) << qint32(screenWidth) << geometry;
    return out;
}

} // namespace

class TstHubSmallScreens : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;

    HubWindow *hub() const { return m_delegate->window(); }
    qreal ratio() const { return hub()->devicePixelRatioF(); }

    // Waits until the hub's frame, as X has it, lies in the work area; says where it lies otherwise.
    QString frameOutside(QWidget *window) {
        QTest::qWaitFor([&] { return workArea().contains(frameOf(window)); }, HvnTest::deadlineMs());
        const QRect frame = frameOf(window);
        if (workArea().contains(frame)) return {};
        return QStringLiteral("frame %1 in work area %2").arg(text(frame), text(workArea()));
    }
    // The hub closed, and shown again as the next start would show it.
    HubWindow *reopen(HubPage page) {
        QPointer<HubWindow> old(hub());
        if (old) old->close();
        if (!QTest::qWaitFor([&] { return !old; }, HvnTest::deadlineMs())) return nullptr;
        m_delegate->show(page);
        if (!QTest::qWaitForWindowExposed(hub(), HvnTest::deadlineMs())) return nullptr;
        return hub();
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
        QVERIFY(workArea().isValid());
        if (qEnvironmentVariableIsSet("HVN_EXPECT_RATIO"))
            QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(),
                     qEnvironmentVariable("HVN_EXPECT_RATIO").toDouble());
        // A new student: neither the screen tool nor the mail tool has met them.
        QVERIFY(AppData::prepare(
            m_data, R"({"settings":{"welcomed":false,"look":"off","shortcut":"off"},"todos":[]})"));
        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(hub(), HvnTest::deadlineMs()));
    }
    void cleanupTestCase() { delete m_delegate; }

    // The first start's hub lies inside the work area, frame included.
    void firstStartFits() { QVERIFY2(frameOutside(hub()).isEmpty(), qPrintable(frameOutside(hub()))); }

    // The first start's other windows, the screen tool's panel and the mail tool's welcome card, lie
    // inside the work area, and clear of each other where it has room for both side by side or one
    // above the other.
    void firstStartWindowsApart() {
        ScreenKit::KeyPanel *panel = ScreenKit::GlintaraTool::notifications()->panel();
        QVERIFY(panel);
        EmailKit::KeyPanel *card = EmailKit::InkwrenTool::shell()->panel();
        QVERIFY(card);
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        QVERIFY(QTest::qWaitForWindowExposed(card, HvnTest::deadlineMs()));
        const QRect area = workArea();
        QTRY_VERIFY2(area.contains(frameOf(panel)), qPrintable(text(frameOf(panel))));
        QTRY_VERIFY2(area.contains(frameOf(card)), qPrintable(text(frameOf(card))));
        const QSize p = frameOf(panel).size(), c = frameOf(card).size();
        const bool room =
            p.width() + c.width() + 40 <= area.width() || p.height() + c.height() + 40 <= area.height();
        if (room)
            QTRY_VERIFY2(!frameOf(panel).intersects(frameOf(card)),
                         qPrintable(QStringLiteral("panel %1, card %2, work area %3")
                                        .arg(text(frameOf(panel)), text(frameOf(card)), text(area))));
    }

    // The screen tool's panel with its welcome card and a look at the screen, held to the work area:
    // no line of its text is cut through; what doesn't fit scrolls, to its end.
    void panelTextWhole() {
        ScreenKit::KeyPanel *panel = ScreenKit::GlintaraTool::notifications()->panel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        ScreenKit::Assistant *a = ScreenKit::GlintaraTool::notifications()->a();
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        a->setLook(ScreenKit::ScreenLook{picture,
                                         QStringLiteral("Notes"),
                                         QStringLiteral("Essay"),
                                         std::nullopt,
                                         false,
                                         {QStringLiteral("Essay due Friday")},
                                         {}});
        a->assignUseScreen(true);
        ScreenKit::PanelView *view = ScreenKit::GlintaraTool::notifications()->view();
        QTRY_VERIFY(view->actionGrid() && view->actionGrid()->isVisibleTo(panel) &&
                    view->actionGrid()->height() > 0);
        // The first label cut through, if any, once the panel has settled.
        int texts = 0;
        const auto cut = [&] {
            texts = 0;
            for (QLabel *label : panel->findChildren<QLabel *>()) {
                if (!label->isVisibleTo(panel) || label->text().isEmpty()) continue;
                ++texts;
                const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->minimumSizeHint().height();
                if (label->height() < needed)
                    return QStringLiteral("\"%1\": %2 px high, %3 needed")
                        .arg(label->text())
                        .arg(label->height())
                        .arg(needed);
                // Outside a scrolled part, a label lies whole inside the panel.
                bool scrolled = false;
                for (QWidget *w = label->parentWidget(); w && w != panel; w = w->parentWidget())
                    scrolled = scrolled || qobject_cast<QAbstractScrollArea *>(w);
                const QRect at(label->mapTo(panel, QPoint()), label->size());
                if (!scrolled && !panel->rect().contains(at))
                    return QStringLiteral("\"%1\" at %2 in a panel of %3")
                        .arg(label->text(), text(at), text(panel->rect()));
            }
            return QString();
        };
        // Every layout the new content asked for done, and the panel's fit after them.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        QVERIFY2(cut().isEmpty(), qPrintable(cut()));
        QVERIFY(texts > 3);
        for (QScrollArea *scroll : panel->findChildren<QScrollArea *>()) {
            if (!scroll->isVisibleTo(panel) || !scroll->widget()) continue;
            const int below = scroll->widget()->height() - scroll->viewport()->height();
            QCOMPARE(scroll->verticalScrollBar()->maximum(), std::max(0, below));
        }
    }

    // A frame kept from an earlier run comes back inside the work area, whatever screen it was saved
    // on.
    void restoredFrameFits_data() {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<int>("screenWidth");
        QTest::newRow("the first size, saved here") << QRect(123, 24, 1120, 760) << 0;
        QTest::newRow("a large screen's window") << QRect(200, 120, 1700, 1000) << 1920;
        QTest::newRow("beyond the bottom right") << QRect(900, 600, 1000, 680) << 2560;
        QTest::newRow("a 4K screen's window far off") << QRect(2900, 1500, 2400, 1600) << 3840;
    }
    void restoredFrameFits() {
        QFETCH(QRect, saved);
        QFETCH(int, screenWidth);
        if (!screenWidth) screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        Platform::Defaults::setValue(QLatin1String(HubWindow::geometryKey),
                                     savedFrame(saved, QMargins(1, 24, 1, 1), screenWidth));
        HubWindow *window = reopen(HubPage::settings);
        QVERIFY(window);
        QVERIFY2(frameOutside(window).isEmpty(), qPrintable(frameOutside(window)));
    }

    // On every page the footer lies inside the window and a page taller than the window scrolls to
    // its end; the least size gives way only where the screen is smaller than it.
    void everyPageInside_data() {
        QTest::addColumn<int>("page_");
        for (HubPage page :
             {HubPage::home, HubPage::calendar, HubPage::email, HubPage::screen, HubPage::settings})
            QTest::newRow(qPrintable(id(page))) << int(page);
    }
    void everyPageInside() {
        QFETCH(int, page_);
        const auto page = HubPage(page_);
        Platform::Defaults::remove(QLatin1String(HubWindow::geometryKey));
        HubWindow *window = reopen(page);
        QVERIFY(window);
        QVERIFY2(frameOutside(window).isEmpty(), qPrintable(frameOutside(window)));
        const QSize room = (workArea().size() / ratio());
        if (room.width() >= HubWindow::leastSize.width() + 30 &&
            room.height() >= HubWindow::leastSize.height() + 40)
            QCOMPARE(window->minimumSize(), HubWindow::leastSize);
        const QRect inside = window->rect();
        QWidget *footer = window->findChild<ThemeKit::HVNFooterBar *>();
        QVERIFY(footer);
        if (footer->isVisible())
            QVERIFY2(inside.contains(QRect(footer->mapTo(window, QPoint()), footer->size())),
                     qPrintable(text(QRect(footer->mapTo(window, QPoint()), footer->size()))));
        QWidget *view = window->pageWidget(page);
        QVERIFY(view);
        // The page as shown: the window's own scroller around it, where there is one.
        QList<QScrollArea *> scrolls = view->findChildren<QScrollArea *>();
        QWidget *shown = view;
        for (QWidget *w = view; w && w != window; w = w->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                shown = scroll;
                scrolls << scroll;
            }
        const QRect at(shown->mapTo(window, QPoint()), shown->size());
        QVERIFY2(inside.contains(at), qPrintable(text(at) + " in " + text(inside)));
        // What lies below the window's edge is reached by a scroll bar.
        for (QScrollArea *scroll : std::as_const(scrolls)) {
            if (!scroll->isVisible() || !scroll->widget()) continue;
            const int below = scroll->widget()->height() - scroll->viewport()->height();
            QCOMPARE(scroll->verticalScrollBar()->maximum(), std::max(0, below));
        }
    }

    // Home's tool cards never overlap, also when the window was made smaller while another page
    // showed.
    void homeCardsApartAfterAResizeElsewhere() {
        Platform::Defaults::remove(QLatin1String(HubWindow::geometryKey));
        HubWindow *window = reopen(HubPage::home);
        QVERIFY(window);
        QTRY_VERIFY(window->pageWidget(HubPage::home)->isVisible());
        m_delegate->show(HubPage::settings);
        QTRY_VERIFY(!window->pageWidget(HubPage::home)->isVisible());
        window->resize(window->minimumSize());
        QTRY_COMPARE(window->size(), window->minimumSize());
        m_delegate->show(HubPage::home);
        QTRY_VERIFY(window->pageWidget(HubPage::home)->isVisible());
        const QList<ToolCard *> cards = window->pageWidget(HubPage::home)->findChildren<ToolCard *>();
        QCOMPARE(cards.size(), 3);
        const auto apart = [&] {
            for (qsizetype i = 0; i < cards.size(); ++i)
                for (qsizetype j = i + 1; j < cards.size(); ++j)
                    if (cards[i]->geometry().intersects(cards[j]->geometry())) return false;
            return true;
        };
        QTRY_VERIFY2(apart(), qPrintable(text(cards[0]->geometry()) + " " + text(cards[1]->geometry()) + " " +
                                         text(cards[2]->geometry())));
    }
};

QTEST_MAIN(TstHubSmallScreens)
#include "tst_hub_small_screens.moc"
