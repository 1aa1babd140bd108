// Renders every school screen, light and dark, into <build>/screens-snapshots/ for a person to
// look at (pinned to Wednesday 2026-10-14, 9:30, during Spanish on Day B).
#include "CalendarKit/Screens/BoundaryTimer.h"
#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Screens/MiniView.h"
#include "CalendarKit/Screens/WelcomeView.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNSnapshot.h"
#include "tst_screens_fixture.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

using namespace CalendarKit;
using namespace ScreensFixture;
using ThemeKit::ThemeAppearance;

namespace {
// HVN_BUILD_DIR has to be a string literal macro, since it is joined to the suffix at compile
// time. mkpath also makes missing parent folders and succeeds when the folder already exists, so
// calling this once per picture does no harm.
QString outDir() {
    const QString dir = QStringLiteral(HVN_BUILD_DIR "/screens-snapshots");
    QDir().mkpath(dir);
    return dir;
}

// The countdown card in each of its states, the clock held still.
QWidget *countdownSheet(CalendarStore &store) {
    // The sheet has no parent, so the caller owns it; screens() hands it to a unique_ptr. The
    // cards are its children and are deleted with it.
    auto *sheet = new QWidget;
    auto *col = new QVBoxLayout(sheet);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    // Shown first: showing a card brings it to the present, which is not what this sheet shows.
    sheet->setAttribute(Qt::WA_DontShowOnScreen);
    // The attribute has to be set before this call. The sheet then counts as shown, and so do the
    // cards shown in it, while no window appears on the desktop.
    sheet->show();
    const char *instants[] = {"2026-10-14 07:40:00", "2026-10-14 09:30:00", "2026-10-14 10:15:00",
                              "2026-10-14 13:00:00", "2026-10-17 10:00:00"};
    // The first four instants fall on the pinned Wednesday, from before half past seven plus ten
    // minutes to early afternoon; the last is the Saturday after it.
    for (const char *instant : instants) {
        auto *card = new ClassCountdown(store, false, sheet);
        card->show();
        // The order matters: show() brings the card to the present, stopping the timer keeps a
        // later tick from doing so again, and only then does refresh() set the wanted instant.
        card->timer()->stop();
        card->refresh(
            QDateTime::fromString(QString::fromLatin1(instant), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        col->addWidget(card);
    }
    // Uses the same 9:30 instant as the second full card, so the two layouts can be compared side
    // by side for one moment.
    auto *compact = new ClassCountdown(store, true, sheet);
    compact->show();
    compact->timer()->stop();
    compact->refresh(
        QDateTime::fromString(QStringLiteral("2026-10-14 09:30:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    col->addWidget(compact);
    // Takes up the spare height, so the cards stay together at the top instead of spreading over
    // the tall picture.
    col->addStretch();
    return sheet;
}
} // namespace

class TstScreensSnapshots : public QObject {
    Q_OBJECT

private slots:
    void screens_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        for (const char *name : {"main-today", "main-calendar", "main-homework", "welcome", "mini",
                                 "mini-no-school", "mini-no-setup", "countdown-states"}) {
            const QString n = QString::fromLatin1(name);
            // Sizes are in logical pixels and the later tests override this default. For example
            // "mini-no-school" starts with "mini" and becomes 360 by 620, while "mini-no-setup"
            // gets a height of 200.
            QSize size(1000, 720);
            if (n == "main-homework") size = QSize(1000, 1400);
            if (n == "welcome") size = QSize(820, 620);
            if (n.startsWith("mini")) size = QSize(360, n == "mini-no-setup" ? 200 : 620);
            if (n == "countdown-states") size = QSize(560, 1080);
            QTest::newRow(name) << n << size;
        }
    }
    void screens() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // These two rows show the app before a school is set up, so they alone ask the fixture for
        // a folder without one.
        const bool blank = name == "welcome" || name == "mini-no-setup";
        for (const ThemeAppearance appearance : {ThemeAppearance::Light, ThemeAppearance::Dark}) {
            // The folder comes before the store, which is given no path and must find it in place.
            // Both are made anew for each appearance, so a change such as setKind() in the light
            // pass doesn't reach the dark one. The view is declared last and so is destroyed
            // before the store it refers to.
            Folder folder(!blank);
            CalendarStore store;
            std::unique_ptr<QWidget> view;
            if (name == "main-today") {
                view = std::make_unique<CalendarScreen>(store);
            } else if (name == "main-calendar") {
                store.setTab(CalTab::calendar);
                // A week after the pinned day, so the selected day and today are different cells
                // in the picture.
                store.setSelected(Day("2026-10-21"));
                view = std::make_unique<CalendarScreen>(store);
            } else if (name == "main-homework") {
                store.setTab(CalTab::homework);
                auto *screen = new CalendarScreen(store);
                view.reset(screen);
                // The cast relies on the homework tab having been chosen before the screen was
                // built; with another content widget it would give null. The opened group is also
                // why this row has the tallest picture.
                qobject_cast<HomeworkScreen *>(screen->content())->doneGroup()->setExpanded(true);
            } else if (name == "welcome") {
                auto *screen = new CalendarScreen(store);
                view.reset(screen);
                // The text after the colon is no real code, so the picture catches the page as it
                // looks after a failed try.
                screen->welcome()->codeField()->setText("BELLQUILL1:not a code");
                screen->welcome()->useCode();
            } else if (name == "mini" || name == "mini-no-setup") {
                view = std::make_unique<MiniView>(store, MiniView::Open());
            } else if (name == "mini-no-school") {
                // Today is turned into a day off before the view is built, so the view opens on a
                // day without school.
                store.setKind(DayKind::off, Day::today(), "");
                view = std::make_unique<MiniView>(store, MiniView::Open());
            } else if (name == "countdown-states") {
                view.reset(countdownSheet(store));
            }
            // Makes Qt fill the view with its window colour before it paints, which the corner
            // check below depends on.
            view->setAutoFillBackground(true);
            ThemeKit::hvnTheme(view.get(), appearance);
            const QString file = outDir() + QStringLiteral("/%1-%2.png").arg(name, toString(appearance));
            // A picture from an earlier run must not stay behind, or a save that wrote nothing
            // could be checked against the old file.
            QFile::remove(file);
            QVERIFY(ThemeKit::HVNSnapshot::save(view.get(), QSizeF(size), file, 2));
            const QImage image(file);
            // The scale of 2 passed to save() doubles both sides: a 1000 by 720 view gives a 2000
            // by 1440 image.
            QCOMPARE(image.size(), size * 2);
            // Drawn in the asked appearance: the window background shows in the corner.
            const bool dark = appearance == ThemeAppearance::Dark;
            QCOMPARE(image.pixelColor(1, 1).rgb(), ThemeKit::HVN::bg().resolve(dark).rgb());
        }
    }
};

HVN_SCREENS_TEST_MAIN(TstScreensSnapshots)
#include "tst_screens_snapshots.moc"
