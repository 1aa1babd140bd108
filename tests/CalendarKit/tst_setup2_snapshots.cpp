// Renders the whole Setup tab, light and dark, into <build>/setup2-snapshots/ for a person to look
// at: the small test school (typed classes) and the preset school (classes by period) with a few
// classes, days off and a feed state.
#include "CalendarKit/CalendarFeed/CalendarFeed.h"
#include "CalendarKit/CalendarFeed/FeedLink.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/FeedDaysList.h"
#include "CalendarKit/Setup/SetupView.h"
#include "Platform/AwaitTask.h"
#include "Platform/Sandbox.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNSnapshot.h"
#include "tst_setup_fixture.h"

#include <QDir>
#include <QImage>
#include <QLayout>
#include <QScrollArea>

using namespace CalendarKit;
using namespace SetupFixture;
using ThemeKit::ThemeAppearance;

namespace {
// Why the form shows a section cut off or overlapping the next; empty when all is well.
QString overlaps(const SetupView &view) {
    int bottom = 0;
    for (QWidget *section : view.sections()) {
        const QRect r(section->mapTo(view.form(), QPoint(0, 0)), section->size());
        const int needs = section->hasHeightForWidth() ? section->heightForWidth(section->width())
                                                       : section->minimumSizeHint().height();
        if (r.top() < bottom || r.height() < needs)
            return QStringLiteral("%1 at %2, %3 high, needs %4, previous ends at %5")
                .arg(section->metaObject()->className())
                .arg(r.top())
                .arg(r.height())
                .arg(needs)
                .arg(bottom);
        bottom = r.bottom();
    }
    if (bottom >= view.form()->height()) return QStringLiteral("the form ends before its last section");
    return {};
}

// Whether the height the scroll area gives the form is the one its widgets really need: asked
// afresh, every widget gives its own size again (so call it last: it changes what it measures).
QString underGiven(const SetupView &view) {
    const int width = view.form()->width();
    const int given = view.form()->heightForWidth(width);
    for (QWidget *w : view.form()->findChildren<QWidget *>())
        w->updateGeometry();
    const int needed = view.form()->heightForWidth(width);
    if (given < needed)
        return QStringLiteral("the form is given %1 of the %2 it needs").arg(given).arg(needed);
    return {};
}
} // namespace

class TstSetup2Snapshots : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Platform::Sandbox::setOn(true); }

    void setupTab_data() {
        QTest::addColumn<bool>("preset");
        QTest::newRow("typed-classes") << false;
        QTest::newRow("period-numbers") << true;
    }
    void setupTab() {
        QFETCH(bool, preset);
        const QString dir = QStringLiteral(HVN_BUILD_DIR "/setup2-snapshots");
        QDir().mkpath(dir);
        for (const ThemeAppearance appearance : {ThemeAppearance::Light, ThemeAppearance::Dark}) {
            Folder folder(preset ? std::nullopt : std::optional<SchoolSetup>(school()));
            CalendarStore store;
            if (preset) {
                store.setClass("1", [](MyClass &c) { c.name = "AP Biology"; });
                store.setClass("2", [](MyClass &c) {
                    c.name = "Bio Mini";
                    c.minis = true;
                    c.secondMini = "Speech";
                });
                // Connected, with what the feed found (the keyring is the sandbox's, in memory).
                awaitTask(
                    FeedLink::set(QString("https://lps.schoology.com/calendar/feed/ical/1/calendar.ics")));
                awaitTask(CalendarFeed::shared().checkConnected());
                store.edit([](AppData &d) {
                    FeedState f;
                    f.lastSync = Clock::now().addSecs(-300);
                    f.lastProblem =
                        "Couldn’t reach Schoology. Check your internet connection; it will try again later.";
                    f.daysOff = {{Day("2026-10-16"), "No School - Staff Day"},
                                 {Day("2026-11-26"), "Thanksgiving"}};
                    f.shortDays = {{Day("2026-10-21"), "Early Dismissal"}};
                    f.delays = {{Day("2026-10-16"), "2-hour delay"}};
                    f.ignored = {Day("2026-10-16")};
                    f.assignmentsSeen = 4;
                    d.feed = f;
                });
            } else {
                awaitTask(FeedLink::set(std::nullopt));
                awaitTask(CalendarFeed::shared().checkConnected());
                store.update([](SchoolSetup &s) {
                    s.classes.insert(SchoolSetup::classKey(0, "Period 1"), "Algebra");
                    s.classes.insert(SchoolSetup::classKey(1, "Period 1"), "Chemistry");
                    s.lunchPick.insert(SchoolSetup::classKey(0, "Period 3"), 1);
                });
                store.setKind(DayKind::off, Day("2026-11-26"), "Thanksgiving");
                store.setKind(DayKind::shortDay, Day("2026-11-25"), "");
            }
            SetupView view(store);
            ThemeKit::hvnTheme(&view, appearance);
            view.setAutoFillBackground(true);
            view.scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // As in a window: the scroll area's content must hold every section, none cut off.
            view.resize(820, 700);
            view.show();
            QTest::qWait(50);
            QWidget *last = view.resetBlankButton()->parentWidget();
            // Opening a set of bell times later grows the form too.
            {
                auto *bells = view.findChild<BellSection *>();
                QVERIFY(bells);
                QTest::mouseClick(bells->groups().first().group->header(), Qt::LeftButton);
                QTRY_VERIFY(bells->openEditor());
                QTRY_VERIFY2(overlaps(view).isEmpty(), qPrintable(overlaps(view)));
                QTest::mouseClick(bells->groups().first().group->header(), Qt::LeftButton);
                QTRY_VERIFY(!bells->openEditor());
            }
            if (preset) {
                auto *list = view.findChild<FeedDaysList *>();
                QVERIFY(list && !list->isHidden());
                list->group()->setExpanded(true);
                QTest::qWait(50);
            }
            QTRY_VERIFY2(overlaps(view).isEmpty(), qPrintable(overlaps(view)));
            QVERIFY2(underGiven(view).isEmpty(), qPrintable(underGiven(view)));
            const QSize size(820, view.form()->height());
            const QString file =
                dir + QStringLiteral("/%1-%2.png").arg(QTest::currentDataTag(), toString(appearance));
            QFile::remove(file);
            QVERIFY(ThemeKit::HVNSnapshot::save(&view, QSizeF(size), file, 1));
            const QImage image(file);
            QCOMPARE(image.size(), size);
            const bool dark = appearance == ThemeAppearance::Dark;
            QCOMPARE(image.pixelColor(1, 1).rgb(), ThemeKit::HVN::bg().resolve(dark).rgb());
        }
    }
};

HVN_SETUP_TEST_MAIN(TstSetup2Snapshots)
#include "tst_setup2_snapshots.moc"
