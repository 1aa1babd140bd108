// A new student sets up a school by hand, start to finish, in a real window under Xvfb: the
// welcome screen's "A different school", then the Setup tab with clicks and typed keys (school
// name, a third rotation day, classes copied to every day, a day off, a preference, the share code
// through the X clipboard), then the Today tab. data.json and the Today tab must show what was
// typed. And the day-off row by real keys: its two dates never make a range the student didn't.
#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/TodayScreen.h"
#include "CalendarKit/Screens/WelcomeView.h"
#include "CalendarKit/Setup/ClassesSection.h"
#include "CalendarKit/Setup/DatesSection.h"
#include "CalendarKit/Setup/PrefsSection.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "CalendarKit/Setup/SetupView.h"
#include "CalendarKit/Setup/ShareSection.h"
#include "CalendarKit/Setup/Stepper.h"
#include "Platform/Sandbox.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/Switch.h"
#include "servers/Deadline.h"
#include "tst_setup2_fixture.h"
#include "tst_setup_fixture.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace CalendarKit;
using namespace SetupFixture;

namespace {
template <class T> T *only(QWidget *root) {
    const QList<T *> found = root->findChildren<T *>();
    return found.size() == 1 ? found.first() : nullptr;
}
} // namespace

class TstSetup2Flow : public QObject {
    Q_OBJECT

    // Scrolls the control into view and clicks it, as a person would.
    static void click(SetupView *view, QWidget *control) {
        view->scrollArea()->ensureWidgetVisible(control, 20, 20);
        QCoreApplication::processEvents();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    // Clicks into a field, selects what is there and types over it key by key.
    static void typeInto(SetupView *view, QLineEdit *field, const QString &text) {
        click(view, field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QVERIFY(field->hasFocus());
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        Platform::Sandbox::setOn(true);
    }

    void setUpASchoolByHand() {
        Folder folder(std::nullopt);
        qputenv("BQ_BLANK", "1");
        CalendarStore store;
        QVERIFY(!store.data().setup);
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        auto *screen = new CalendarScreen(store, &window);
        col->addWidget(screen);
        ThemeKit::hvnTheme(&window, ThemeKit::ThemeAppearance::Light);
        window.resize(1000, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        QVERIFY(screen->welcome());

        // The welcome screen: a different school.
        QTest::mouseClick(screen->welcome()->starterButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<SetupView *>(screen->content()));
        auto *view = qobject_cast<SetupView *>(screen->content());
        QVERIFY(store.tab() == CalTab::setup);
        QCOMPARE(screen->tabBar()->current(), int(CalTab::setup));

        // School year: the name.
        auto *school = only<SchoolSection>(view);
        QVERIFY(school);
        typeInto(view, school->nameField(), "Maple Ridge High");

        // A third rotation day, then its name.
        auto *rotation = only<RotationSection>(view);
        click(view, rotation->stepper()->upButton());
        QTRY_COMPARE(rotation->nameFields().size(), 3);
        typeInto(view, rotation->nameFields().at(2), "Day C");

        // Classes on the first day, copied to every day.
        auto *classes = only<ClassesSection>(view);
        QVERIFY(classes);
        QCOMPARE(classes->headers(), QStringList({"Day 1", "Day 2", "Day C"}));
        typeInto(view, classes->classField(0, "Period 1"), "Biology");
        typeInto(view, classes->classField(0, "Period 2"), "Algebra");
        click(view, classes->copyButton());
        QCOMPARE(classes->classField(2, "Period 2")->text(), QString("Algebra"));

        // A day off: Thanksgiving, with a reason typed in.
        auto *dates = only<DatesSection>(view);
        dates->fromPicker()->setDate(QDate(2026, 11, 26));
        dates->toPicker()->setDate(QDate(2026, 11, 27));
        typeInto(view, dates->reasonField(), "Thanksgiving");
        click(view, dates->addButton());
        QTRY_COMPARE(dates->rows().size(), 2);

        // A preference: seconds in the countdown.
        auto *prefs = only<PrefsSection>(view);
        click(view, prefs->secondsSwitch());

        // The share code, with the classes, through the X clipboard to another program.
        auto *share = only<ShareSection>(view);
        click(view, share->withClassesSwitch());
        click(view, share->copyButton());
        QCOMPARE(share->copyButton()->text(), QString("Copied!"));
        QProcess xclip;
        xclip.start("xclip", {"-selection", "clipboard", "-o"});
        // This process answers xclip's request for the clipboard: keep its event loop running.
        QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 10000);
        QCOMPARE(xclip.exitCode(), 0);
        const QJsonObject shared =
            Setup2Fixture::decodedByPython(QString::fromUtf8(xclip.readAllStandardOutput()));
        QCOMPARE(shared.value("schoolName").toString(), QString("Maple Ridge High"));
        QCOMPARE(shared.value("classes").toObject().value("2|Period 2").toString(), QString("Algebra"));
        QVERIFY(!shared.contains("homework"));

        // What was typed is in the file.
        const QJsonObject saved = folder.json();
        const QJsonObject setup = saved.value("setup").toObject();
        QCOMPARE(setup.value("schoolName").toString(), QString("Maple Ridge High"));
        QCOMPARE(setup.value("rotation").toArray().toVariantList(),
                 QVariantList({"Day 1", "Day 2", "Day C"}));
        const QJsonObject typed = setup.value("classes").toObject();
        for (int day = 0; day < 3; ++day) {
            QCOMPARE(typed.value(QString("%1|Period 1").arg(day)).toString(), QString("Biology"));
            QCOMPARE(typed.value(QString("%1|Period 2").arg(day)).toString(), QString("Algebra"));
        }
        QCOMPARE(typed.size(), 6);
        QCOMPARE(setup.value("daysOff").toObject().value("2026-11-26").toString(), QString("Thanksgiving"));
        QCOMPARE(setup.value("daysOff").toObject().value("2026-11-27").toString(), QString("Thanksgiving"));
        QCOMPARE(saved.value("settings").toObject().value("showSeconds").toBool(), true);

        // The Today tab: 9:00 on a Wednesday is Period 2, Algebra.
        QTest::mouseClick(screen->tabBar()->segment(int(CalTab::today)), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<TodayScreen *>(screen->content()));
        auto *today = qobject_cast<TodayScreen *>(screen->content());
        QVERIFY(today->showsContent());
        const QStringList shown = today->countdown()->texts();
        QCOMPARE(shown.value(0), QString("ALGEBRA"));
        QVERIFY2(shown.join(" | ").contains("Period 2 · 8:55 AM – 9:45 AM"), qPrintable(shown.join(" | ")));
        // Seconds in the countdown, as chosen: minutes and seconds left.
        QVERIFY2(shown.filter(QRegularExpression("^\\d+:\\d\\d$")).size() == 1,
                 qPrintable(shown.join(" | ")));
        qunsetenv("BQ_BLANK");
    }

    // The day-off pickers by real X keys: both start on today; one moved past the other takes it
    // along, so Add never marks a day the student left behind. Return in the reason adds.
    void dayOffPickersKeepTheirOrder_data() {
        QTest::addColumn<bool>("onFrom");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("From moved past To")
            << true << "Up" << QDate(2026, 10, 15) << QDate(2026, 10, 15) << QStringList{"2026-10-15"};
        QTest::newRow("To moved before From")
            << false << "Down" << QDate(2026, 10, 13) << QDate(2026, 10, 13) << QStringList{"2026-10-13"};
        QTest::newRow("From moved earlier") << true << "Down" << QDate(2026, 10, 13) << QDate(2026, 10, 14)
                                            << QStringList{"2026-10-13", "2026-10-14"};
        QTest::newRow("To moved later") << false << "Up" << QDate(2026, 10, 14) << QDate(2026, 10, 15)
                                        << QStringList{"2026-10-14", "2026-10-15"};
    }
    void dayOffPickersKeepTheirOrder() {
        QFETCH(bool, onFrom);
        QFETCH(QString, key);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, added);
        Folder folder;
        CalendarStore store;
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *dates = new DatesSection(store, &window);
        col->addWidget(dates);
        ThemeKit::hvnTheme(&window, ThemeKit::ThemeAppearance::Light);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        const QDate today(2026, 10, 14);
        QCOMPARE(dates->fromPicker()->date(), today);
        QCOMPARE(dates->toPicker()->date(), today);

        // A click on the day of the picker ("10/14/26"), then the arrow key.
        QDateEdit *picker = onFrom ? dates->fromPicker() : dates->toPicker();
        auto *text = picker->findChild<QLineEdit *>();
        QVERIFY(text);
        const QString shown = text->text();
        const int day = int(shown.indexOf(QLatin1Char('/'))) + 1;
        const QFontMetrics metrics(text->font());
        const int x =
            text->contentsRect().left() + text->textMargins().left() + 2 +
            (metrics.horizontalAdvance(shown.left(day)) + metrics.horizontalAdvance(shown.left(day + 2))) / 2;
        QVERIFY(Pointer::clickAt(text->mapToGlobal(QPoint(x, text->height() / 2))));
        QTRY_VERIFY(picker->hasFocus());
        QTRY_COMPARE(picker->currentSection(), QDateTimeEdit::DaySection);
        QVERIFY(Pointer::xdotool({"key", key}));
        QTRY_COMPARE(picker->date(), onFrom ? from : to);
        QCOMPARE(dates->fromPicker()->date(), from);
        QCOMPARE(dates->toPicker()->date(), to);

        // The reason, and Return.
        QVERIFY(Pointer::pointAt(dates->reasonField()) && Pointer::xdotool({"click", "1"}));
        QTRY_VERIFY(dates->reasonField()->hasFocus());
        QVERIFY(Pointer::xdotool({"type", "Fair"}));
        QTRY_COMPARE(dates->reasonField()->text(), QString("Fair"));
        QVERIFY(Pointer::xdotool({"key", "Return"}));
        QTRY_COMPARE(folder.json().value("setup").toObject().value("daysOff").toObject().keys(), added);
        for (const QString &d : added)
            QCOMPARE(folder.json().value("setup").toObject().value("daysOff").toObject().value(d).toString(),
                     QString("Fair"));
        QCOMPARE(dates->reasonField()->text(), QString());
    }
};

HVN_SETUP_TEST_MAIN(TstSetup2Flow)
#include "tst_setup2_flow.moc"
