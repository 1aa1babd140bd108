// The floating class bar: when it is on screen, where, how it looks, and that it never takes the
// focus. Offscreen; instants are given explicitly.
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Engine/ClassIcon.h"
#include "CalendarKit/Screens/OverlayBar.h"
#include "CalendarKit/Screens/OverlayView.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "LiveFixture.h"
#include "ThemeKit/HVNSnapshot.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace CalendarKit;
using namespace LiveFixture;

namespace {

// Start and end are minutes after midnight: 480 to 530 is 08:00 to 08:50. The title doubles as the
// id, so blocks with different titles stay distinct.
Block block(const QString &title, int start, int end) {
    return Block{.id = title, .period = Period{.name = title, .start = start, .end = end}};
}

// The store is declared before the bar because the bar is built on it: members are constructed in
// this order and destroyed in reverse, so the store outlives the bar. The data is set after both
// exist, and the bar shows nothing until a test calls update().
struct Fixture {
    CalendarStore store{CalendarStore::Persistence::scratch};
    OverlayBar bar{store};
    explicit Fixture(const AppData &data = sampleData()) { store.setData(data); }
};

} // namespace

// Works from the inside out: first the static rules (shows, content, origin), which need no
// window, then the bar driven through update() with a given instant, then the view alone. Most
// instants lie on Thursday, 2026-11-19, in the sample data, where school starts at 08:00.
class TstOverlay : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

private slots:
    // The environment is set before any test creates a store. The temporary folder is a member, so
    // it lasts as long as the test object.
    void initTestCase() {
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        qputenv("BQ_BLANK", "1");
        ThemeKit::Theme::shared().apply();
    }
    // Tray visibility is static state shared by the whole process. Restoring it here, after every
    // data row and also after a failed one, keeps the "tray" row from hiding the bar in later
    // tests.
    void cleanup() { BellquillTool::setMenuBarVisible(true); }

    // The half hour before school includes its limit: 1800 seconds shows, 1801 does not. The limit
    // applies to Before only, so a gap of 3000 seconds between classes still shows the bar.
    void showRule_data() {
        QTest::addColumn<Now>("now");
        QTest::addColumn<bool>("shows");
        const Block first = block("Period 1", 480, 530);
        QTest::newRow("1801 s before school") << Now(Now::Before{first, 1801}) << false;
        QTest::newRow("1800 s before school") << Now(Now::Before{first, 1800}) << true;
        QTest::newRow("in a class") << Now(Now::During{.block = first, .secondsLeft = 10}) << true;
        QTest::newRow("between classes") << Now(Now::Between{first, 3000}) << true;
        QTest::newRow("after school") << Now(Now::After{}) << false;
        QTest::newRow("no school") << Now(Now::NoSchool{}) << false;
        QTest::newRow("no set-up") << Now(Now::NoSetup{}) << false;
    }
    void showRule() {
        QFETCH(Now, now);
        QFETCH(bool, shows);
        QCOMPARE(OverlayBar::shows(now), shows);
    }

    // Only a running class has progress; the two countdowns to a start keep it at 0. In the
    // "during" row 40 of 50 minutes are over, which gives 0.8 and 600 seconds left.
    void content_data() {
        QTest::addColumn<Now>("now");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("progress");
        const Block math = block("Algebra II", 480, 530);
        QTest::newRow("before") << Now(Now::Before{math, 1500}) << QString("First: Algebra II") << 1500
                                << 0.0;
        QTest::newRow("during") << Now(Now::During{.block = math, .secondsLeft = 600, .progress = 0.8})
                                << QString("Algebra II") << 600 << 0.8;
        QTest::newRow("between") << Now(Now::Between{math, 240}) << QString("Next: Algebra II") << 240 << 0.0;
        QTest::newRow("after") << Now(Now::After{}) << QString() << 0 << 0.0;
    }
    void content() {
        QFETCH(Now, now);
        QFETCH(QString, title);
        QFETCH(int, seconds);
        QFETCH(double, progress);
        // The extra parentheses are needed: without them the macro would split its arguments at
        // the commas inside the braces.
        QCOMPARE(OverlayView::content(now), (OverlayView::Content{title, seconds, progress}));
    }

    void appearsAndHides_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("title"); // empty: hidden
        QTest::addColumn<QString>("time");
        // One second before the limit: 07:29:59 is 1801 seconds ahead of 08:00.
        QTest::newRow("31 min before school") << at("2026-11-19", 7, 29, 59) << QString() << QString();
        QTest::newRow("30 min before school")
            << at("2026-11-19", 7, 30) << QString("First: Algebra II") << QString("30 min");
        QTest::newRow("first class") << at("2026-11-19", 8, 10) << QString("Algebra II") << QString("40 min");
        // The next class starts at 08:55, so 270 seconds remain, which round up to 5 minutes.
        QTest::newRow("passing time")
            << at("2026-11-19", 8, 50, 30) << QString("Next: World History") << QString("5 min");
        QTest::newRow("lunch") << at("2026-11-19", 11, 0) << QString("Lunch") << QString("15 min");
        // The end of the last class already counts as after school, so the bar goes at that very
        // second.
        QTest::newRow("last class's end") << at("2026-11-19", 14, 0) << QString() << QString();
        QTest::newRow("Saturday") << at("2026-11-21", 10, 0) << QString() << QString();
    }
    // The panel's existence is the sign of being on screen: panel() is null while the bar is
    // hidden, so the view may be touched only after the early return.
    void appearsAndHides() {
        QFETCH(QDateTime, when);
        QFETCH(QString, title);
        QFETCH(QString, time);
        Fixture f;
        f.bar.update(when);
        QCOMPARE(f.bar.panel() != nullptr, !title.isEmpty());
        if (title.isEmpty()) return;
        QVERIFY(f.bar.panel()->isVisible());
        // The view also keeps time by itself, as redrawsOnItsOwn shows, so it is given the instant
        // before its texts are read.
        f.bar.view()->showMoment(when);
        QCOMPARE(f.bar.view()->titleText(), title);
        QCOMPARE(f.bar.view()->timeText(), time);
    }

    void hiddenWhenSwitchedOff_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("class bar setting off") << QString("setting");
        QTest::newRow("tool out of the tray") << QString("tray");
        QTest::newRow("set-up gone") << QString("setup");
    }
    // The instant stays inside a class throughout, so the switch under test is the only thing that
    // can hide the bar. The second update() is what applies it.
    void hiddenWhenSwitchedOff() {
        QFETCH(QString, what);
        Fixture f;
        const QDateTime inClass = at("2026-11-19", 8, 10);
        f.bar.update(inClass);
        // A QPointer turns null when its object is deleted, which lets the last check tell a
        // destroyed window from one that is merely hidden.
        QPointer<QWidget> panel = f.bar.panel();
        QVERIFY(panel);
        if (what == "setting")
            f.store.edit([](AppData &d) { d.settings.setOverlay(false); });
        else if (what == "tray")
            BellquillTool::setMenuBarVisible(false);
        else
            f.store.edit([](AppData &d) { d.setup.reset(); });
        f.bar.update(inClass);
        QVERIFY(!f.bar.panel());
        // Hiding releases the window; the next show builds a new one.
        QVERIFY(!panel);
    }

    // The card is 300 by 58 and stays 16 from the edges. For the area at (10, 30) sized 1000 by
    // 700, the right-hand x is 10 + 1000 - 300 - 16 = 694 and the lower y is 30 + 700 - 58 - 16 =
    // 656. QRect::right() and bottom() are one less than position plus size, so using them would
    // shift the card by a pixel.
    void placedInTheCorner_data() {
        QTest::addColumn<OverlayCorner>("corner");
        QTest::addColumn<QPoint>("origin");
        const QRect area(10, 30, 1000, 700);
        QTest::newRow("top left") << OverlayCorner::topLeft << QPoint(26, 46);
        QTest::newRow("top right") << OverlayCorner::topRight << QPoint(10 + 1000 - 300 - 16, 46);
        QTest::newRow("bottom left") << OverlayCorner::bottomLeft << QPoint(26, 30 + 700 - 58 - 16);
        QTest::newRow("bottom right") << OverlayCorner::bottomRight << QPoint(694, 656);
    }
    void placedInTheCorner() {
        QFETCH(OverlayCorner, corner);
        QFETCH(QPoint, origin);
        QCOMPARE(OverlayBar::origin(corner, QRect(10, 30, 1000, 700)), origin);
    }

    // While the bar stays visible, a new corner moves the existing window; the pointer comparison
    // rules out a rebuild. The sample data starts with the bottom right corner.
    void followsTheCornerSetting() {
        Fixture f;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QDateTime inClass = at("2026-11-19", 8, 10);
        f.bar.update(inClass);
        QWidget *panel = f.bar.panel();
        QCOMPARE(panel->pos(), OverlayBar::origin(OverlayCorner::bottomRight, area));
        f.store.edit([](AppData &d) { d.settings.setOverlayCorner(OverlayCorner::topLeft); });
        f.bar.update(inClass);
        QCOMPARE(f.bar.panel(), panel);
        QCOMPARE(panel->pos(), area.topLeft() + QPoint(16, 16));
        QCOMPARE(panel->size(), QSize(300, 58));
    }

    // Every title the sample's day can show has a picture in the symbol table.
    void iconsExist() {
        // The empty title is included because that is what content() gives when there is nothing
        // to show. The prefixed forms are looked up whole, so the prefix must not spoil the match.
        QStringList titles{"Lunch", "Period 1", ""};
        for (const QString &name : CalendarTests::sampleClassNames())
            titles << name << "First: " + name << "Next: " + name;
        for (const QString &title : titles)
            QVERIFY2(ThemeKit::SymbolTable::has(ClassIcon::symbol(title)), qPrintable(title));
    }

    // With seconds on, the text should change about once a second, and 2.5 seconds leaves room for
    // a late tick. Nothing here calls update() or showMoment().
    void redrawsOnItsOwn() {
        Fixture f(sampleData(MenuBarStyle::classAndTime, true));
        OverlayView view(f.store);
        const QString first = view.timeText();
        QTRY_VERIFY_WITH_TIMEOUT(view.timeText() != first, 2500);
        // Settings show at once.
        f.store.edit([](AppData &d) { d.settings.showSeconds = false; });
        // Checked without returning to the event loop, so the redraw has to happen during edit()
        // itself and not on the next tick.
        QVERIFY(!view.timeText().contains(QLatin1Char(':')));
    }

    // Writes pictures of the bar to the build folder. Only their size and the view's texts are
    // checked; the pixels are not compared with anything.
    void snapshot() {
        const QString dir = QStringLiteral(HVN_BUILD_DIR);
        for (const auto &[appearance, name] : {std::pair{ThemeKit::ThemeAppearance::Dark, "dark"},
                                               std::pair{ThemeKit::ThemeAppearance::Light, "light"}}) {
            Fixture f;
            OverlayView view(f.store);
            ThemeKit::hvnTheme(&view, appearance);
            view.showMoment(at("2026-11-19", 8, 30));
            QCOMPARE(view.titleText(), QStringLiteral("Algebra II"));
            const QString path = dir + QStringLiteral("/overlay-bar-%1.png").arg(QLatin1String(name));
            // An old picture from an earlier run could otherwise be read back in place of a new
            // one.
            QFile::remove(path);
            QVERIFY(ThemeKit::HVNSnapshot::save(&view, QSizeF(300, 58), path, 2));
            const QImage image(path);
            // Saved at scale 2, so 300 by 58 becomes 600 by 116 pixels.
            QCOMPARE(image.size(), QSize(600, 116));
        }
        Fixture before;
        OverlayView first(before.store);
        // 07:40 is 20 minutes before school, inside the half hour, so this picture shows the
        // "First:" form.
        first.showMoment(at("2026-11-19", 7, 40));
        QVERIFY(ThemeKit::HVNSnapshot::save(&first, QSizeF(300, 58),
                                            dir + QStringLiteral("/overlay-bar-before.png"), 2));
        Fixture seconds(sampleData(MenuBarStyle::classAndTime, true));
        OverlayView ticking(seconds.store);
        ticking.showMoment(at("2026-11-19", 9, 11, 12));
        // The class ends at 09:45:00, which is 33 minutes and 48 seconds after 09:11:12.
        QCOMPARE(ticking.timeText(), QStringLiteral("33:48"));
        QVERIFY(ThemeKit::HVNSnapshot::save(&ticking, QSizeF(300, 58),
                                            dir + QStringLiteral("/overlay-bar-seconds.png"), 2));
    }
};

// Widgets and a screen are used here, so this needs a full QApplication.
QTEST_MAIN(TstOverlay)
#include "tst_overlay.moc"
