// The hub on a fresh home under X (Xvfb, 1280 × 800) with the school tool switched off, as a new
// user who turned it off would see it: the school page still works and its homework still reminds,
// the window opens in the middle of the screen, its colours follow a change of appearance while it
// is open, and the About box shows the app's icon and the legal text.
#include "AccessibleNames.h"
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Screens/HomeworkLine.h"
#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationScheduler.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/Theme.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/HubWindow.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Halvenor;
using namespace ThemeKit;
namespace Bellquill = CalendarKit::BellquillTool;

namespace {

using Pointer::run;

QAction *findAction(QMenuBar *bar, const QString &text) {
    for (QAction *menu : bar->actions())
        if (menu->menu())
            for (QAction *a : menu->menu()->actions())
                if (a->text() == text) return a;
    return nullptr;
}

// Whether an area of a picture holds a pixel of exactly this colour.
bool holds(const QImage &image, const QRect &area, const QColor &colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    return false;
}

} // namespace

class TstHubWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 800));
        QVERIFY(QFile::copy(HVN_FIXTURES "/hub/data.json", m_data.filePath("data.json")));
        QFile::setPermissions(m_data.filePath("data.json"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        Platform::Defaults::setValue(QStringLiteral("hubOn-calendar"), false);
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window(), HvnTest::deadlineMs()));
        m_delegate->show(HubPage::calendar);
    }
    void cleanupTestCase() { delete m_delegate; }

    void firstWindowIsCentred() {
        HubWindow *window = m_delegate->window();
        QCOMPARE(window->size(), QSize(1120, 760));
        QCOMPARE(window->geometry().topLeft(), QPoint(80, 20));
    }

    void schoolPageRemindsWithTheToolOff() {
        QVERIFY(!Bellquill::isRunning());
        QVERIFY(m_delegate->window()->shownPage() == HubPage::calendar);
        auto &scheduler = Platform::NotificationScheduler::shared();
        // Homework added on the page (its quick add goes through the store) gets its reminder.
        Bellquill::store().addHomework(QStringLiteral("Lab report"), QStringLiteral("Chemistry"),
                                       CalendarKit::Day(QDate::currentDate().addDays(3)));
        const auto added = std::find_if(
            Bellquill::store().data().homework.cbegin(), Bellquill::store().data().homework.cend(),
            [](const auto &h) { return h.title == QStringLiteral("Lab report"); });
        QVERIFY(added != Bellquill::store().data().homework.cend());
        const QString id = QStringLiteral("bq-hw-") + added->id.toString(QUuid::WithoutBraces).toUpper();
        QStringList pending;
        for (const auto &r : scheduler.pending())
            pending << r.identifier;
        QVERIFY2(pending.contains(id), qPrintable(pending.join(' ')));
    }

    void coloursFollowTheAppearanceLive() {
        Theme &theme = Theme::shared();
        QVERIFY(theme.appearance() == ThemeAppearance::Dark);
        HubWindow *window = m_delegate->window();
        QLabel *apps = nullptr;
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Apps")) apps = l;
        QVERIFY(apps);
        const auto rendered = [&] {
            QApplication::processEvents();
            return window->grab().toImage();
        };
        const QRect header(apps->mapTo(window, QPoint()), apps->size());
        const QPoint sidebar = header.topLeft() + QPoint(2, 2);
        const QPoint detail(window->width() - 40, window->height() / 2);

        QImage dark = rendered();
        QCOMPARE(dark.pixelColor(sidebar), HVN::bgSoft().resolve(true));
        QCOMPARE(dark.pixelColor(detail), HVN::bg().resolve(true));
        QVERIFY(holds(dark, header, HVN::muted().resolve(true)));

        theme.setAppearance(ThemeAppearance::Light);
        const QImage light = rendered();
        QCOMPARE(light.pixelColor(sidebar), HVN::bgSoft().resolve(false));
        QCOMPARE(light.pixelColor(detail), HVN::bg().resolve(false));
        // The section header is drawn in the light muted colour; nothing of the dark one is left.
        QVERIFY(holds(light, header, HVN::muted().resolve(false)));
        QVERIFY(!holds(light, header, HVN::muted().resolve(true)));
        theme.setAppearance(ThemeAppearance::Dark);
        QVERIFY(holds(rendered(), header, HVN::muted().resolve(true)));
    }

    // Every control the Tab key reaches shows that it has the focus: the window looks different
    // with the focus on it than without, from the first Tab on.
    void everyFocusShowsARing_data() {
        QTest::addColumn<CalendarKit::CalTab>("tab");
        QTest::newRow("today") << CalendarKit::CalTab::today;
        QTest::newRow("calendar") << CalendarKit::CalTab::calendar;
        QTest::newRow("homework") << CalendarKit::CalTab::homework;
    }
    void everyFocusShowsARing() {
        QFETCH(CalendarKit::CalTab, tab);
        Bellquill::store().setTab(tab);
        HubWindow *window = m_delegate->window();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the page laid out
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HvnTest::deadlineMs()));
        if (QWidget *f = QApplication::focusWidget()) f->clearFocus();
        QStringList unseen;
        QList<QWidget *> visited;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (!focus || visited.contains(focus)) break;
            visited << focus;
            // A row that moves the focus into view lays itself out again before it is drawn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QWidget *area = focus->parentWidget() ? focus->parentWidget() : focus;
            const QImage with = area->grab().toImage();
            focus->clearFocus();
            const QImage without = area->grab().toImage();
            focus->setFocus(Qt::TabFocusReason);
            if (with == without)
                unseen << QString::fromLatin1(focus->metaObject()->className()) + " " +
                              focus->accessibleName();
        }
        QVERIFY(visited.size() > 3);
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(", ")));
    }

    // A homework row lit under the pointer goes dark once the pointer is no longer over it,
    // though the pointer never moved: the wheel scrolled the list, or a dialog came over it.
    void hoverClearsWithoutAPointerMove() {
        CalendarKit::CalendarStore &store = Bellquill::store();
        store.edit([](CalendarKit::AppData &d) {
            for (int i = 0; i < 30; ++i) {
                CalendarKit::Homework h;
                h.title = QStringLiteral("Reading %1").arg(i);
                h.className = QStringLiteral("English");
                h.due = CalendarKit::Day(QStringLiteral("2026-10-20"));
                d.homework.append(h);
            }
        });
        store.setTab(CalendarKit::CalTab::homework);
        HubWindow *window = m_delegate->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HvnTest::deadlineMs()));
        QTest::qWait(50);
        CalendarKit::HomeworkLine *line = nullptr;
        for (auto *l : window->findChildren<CalendarKit::HomeworkLine *>())
            if (l->isVisible() && l->homework().title == QStringLiteral("Reading 10")) line = l;
        QVERIFY(line);
        auto *page = window->findChild<CalendarKit::HomeworkScreen *>();
        QVERIFY(page);
        page->ensureWidgetVisible(line, 0, 200);
        QTest::qWait(50);
        const QPoint middle = line->mapToGlobal(line->rect().center());
        QVERIFY(run(
            {"xdotool", "mousemove", "--sync", QString::number(middle.x()), QString::number(middle.y())}));
        QTRY_VERIFY(line->hover());

        // Two notches down: the list moves, the pointer stays.
        QVERIFY(run({"xdotool", "click", "--repeat", "2", "5"}));
        QTRY_VERIFY(line->mapToGlobal(line->rect().center()) != middle);
        QTRY_VERIFY(!line->hover());
        QVERIFY(line->deleteButton()->isHidden());

        // Back under the pointer and lit; then a dialog opens over the window.
        QVERIFY(run({"xdotool", "click", "--repeat", "2", "4"}));
        QTRY_COMPARE(line->mapToGlobal(line->rect().center()), middle);
        QVERIFY(run({"xdotool", "mousemove", "--sync", QString::number(middle.x() + 1),
                     QString::number(middle.y())}));
        QTRY_VERIFY(line->hover());
        QDialog dialog(window);
        dialog.setModal(true);
        dialog.setGeometry(QRect(middle - QPoint(100, 50), QSize(200, 100)));
        dialog.show();
        QTRY_VERIFY(!line->hover());
        dialog.close();
        store.setTab(CalendarKit::CalTab::today);
    }

    void aboutShowsTheIconAndLegalText() {
        QAction *about = findAction(m_delegate->window()->menuBar(), QStringLiteral("About Halvenor"));
        QVERIFY(about);
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            QVERIFY(!box->iconPixmap().isNull());
            // The tile logo, not a blank square.
            const QImage icon = box->iconPixmap().toImage();
            QVERIFY(icon.pixelColor(icon.width() / 2, icon.height() / 2).alpha() > 0);
            QCOMPARE(box->informativeText(), Hub::legalText());
            box->accept();
        });
        about->trigger();
        QVERIFY(seen);
    }

    // On every page a screen reader tells each control of the window apart (the tray switches
    // from the sidebar's page tabs of the same tools), and hears which page tab, and which of the
    // school tool's tabs, is selected. So it does in the pop-up, on either tab.
    void everyPageReadByScreenReader_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("tab"); // the school tool's, or the pop-up's (0: school, 1: mail)
        QTest::addColumn<QStringList>("selected");
        using CalendarKit::CalTab;
        QTest::newRow("home") << "home" << 0 << QStringList{"Home"};
        QTest::newRow("school today")
            << "calendar" << int(CalTab::today) << QStringList{"Bellquill", "Today"};
        QTest::newRow("school calendar")
            << "calendar" << int(CalTab::calendar) << QStringList{"Bellquill", "Calendar"};
        QTest::newRow("school homework")
            << "calendar" << int(CalTab::homework) << QStringList{"Bellquill", "Homework"};
        QTest::newRow("school setup")
            << "calendar" << int(CalTab::setup) << QStringList{"Bellquill", "Setup"};
        QTest::newRow("mail") << "email" << 0 << QStringList{"Inkwren"};
        QTest::newRow("screen") << "screen" << 0 << QStringList{"Glintara"};
        QTest::newRow("settings") << "settings" << 0 << QStringList{"Settings"};
        QTest::newRow("pop-up school") << "pop-up" << 0 << QStringList{"Bellquill"};
        QTest::newRow("pop-up mail") << "pop-up" << 1 << QStringList{"Inkwren"};
    }
    void everyPageReadByScreenReader() {
        QFETCH(QString, page);
        QFETCH(int, tab);
        QFETCH(QStringList, selected);
        std::unique_ptr<HubMenuView> popup;
        QWidget *root = m_delegate->window();
        if (page == QLatin1String("pop-up")) {
            Platform::Defaults::setValue(HubMenuView::tabKey, tab == 0 ? "school" : "email");
            popup.reset(new HubMenuView(
                m_delegate->hub(), [] {}, [](HubPage) {}));
            popup->show();
            root = popup.get();
        } else {
            if (page == QLatin1String("calendar")) Bellquill::store().setTab(CalendarKit::CalTab(tab));
            m_delegate->show(*hubPageFromId(page));
        }
        QVERIFY(QTest::qWaitForWindowExposed(root, HvnTest::deadlineMs()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList faults = AccessibleNames::faults(root);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(AccessibleNames::controls(root).size() > 3);
        QCOMPARE(AccessibleNames::selectedTabs(root), selected);
    }

    // A window moved and resized opens there again, not centred, once it was closed and built anew
    // (as at the next launch: the frame is kept in the user's settings).
    void movedFrameComesBack() {
        HubWindow *window = m_delegate->window();
        const QRect moved(200, 90, 1000, 680);
        window->setGeometry(moved);
        QTRY_COMPARE(window->geometry(), moved);
        QTRY_VERIFY(Platform::Defaults::contains(QLatin1String(HubWindow::geometryKey)));
        QPointer<HubWindow> old(window);
        window->close();
        QTRY_VERIFY(!old);
        m_delegate->show(HubPage::home);
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window(), HvnTest::deadlineMs()));
        QCOMPARE(m_delegate->window()->geometry(), moved);
    }
};

QTEST_MAIN(TstHubWindow)
#include "tst_hub_window.moc"
