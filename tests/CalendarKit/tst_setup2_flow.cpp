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
#include "ThemeKit/Typing.h"
#include "servers/Deadline.h"
#include "tst_setup2_fixture.h"
#include "tst_setup_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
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

    // Clicks the middle of a part of a date field ("10/14/26": 0 is the month, 1 the day, 2 the
    // year) with the real pointer.
    static bool clickPart(QDateEdit *picker, int part) {
        auto *text = picker->findChild<QLineEdit *>();
        const QString shown = text->text();
        int start = 0;
        for (int i = 0; i < part; ++i)
            start = int(shown.indexOf(QLatin1Char('/'), start)) + 1;
        int end = int(shown.indexOf(QLatin1Char('/'), start));
        if (end < 0) end = int(shown.size());
        const QFontMetrics metrics(text->font());
        const int x =
            text->contentsRect().left() + text->textMargins().left() + 2 +
            (metrics.horizontalAdvance(shown.left(start)) + metrics.horizontalAdvance(shown.left(end))) / 2;
        return Pointer::clickAt(text->mapToGlobal(QPoint(x, text->height() / 2)));
    }

    // A click on a part of a date field, so that digits typed replace it.
    static bool selectPart(QDateEdit *picker, int part) {
        auto *text = picker->findChild<QLineEdit *>();
        if (!Typing::clickTakenIn(picker, Typing::overPart(picker, part), [&] {
                return picker->hasFocus() && picker->currentSection() == picker->sectionAt(part);
            }))
            return false;
        const QString shown = picker->sectionText(picker->sectionAt(part));
        // Clicked again where the pointer is (a double-click picks the part too).
        if (text->selectedText() != shown && !Pointer::xdotool({"click", "1"})) return false;
        return QTest::qWaitFor(
            [&] {
                return picker->currentSection() == picker->sectionAt(part) && text->selectedText() == shown;
            },
            HvnTest::deadlineMs());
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

    // The day-off pickers stepped by real X keys: both start on today; To follows a stepped From
    // until the student sets To, so Add never marks a day the student left behind, and a To set
    // before From is read as the range swapped. Return in the reason adds.
    void dayOffPickersKeepTheirOrder_data() {
        QTest::addColumn<bool>("onFrom");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("From moved past To")
            << true << "Up" << QDate(2026, 10, 15) << QDate(2026, 10, 15) << QStringList{"2026-10-15"};
        QTest::newRow("To moved before From") << false << "Down" << QDate(2026, 10, 14) << QDate(2026, 10, 13)
                                              << QStringList{"2026-10-13", "2026-10-14"};
        QTest::newRow("From moved earlier")
            << true << "Down" << QDate(2026, 10, 13) << QDate(2026, 10, 13) << QStringList{"2026-10-13"};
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
        QVERIFY(clickPart(picker, 1));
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

    // The day-off dates typed with real X keys (a click on the month, the whole date), in the
    // Setup tab. A date being typed moves nothing; a To the student has not set follows From
    // once From is whole (the field left, or Return), so today is never added unasked; a To the
    // student set stays; a reversed range is read forwards. Return in the reason adds, and the
    // first day added is scrolled into sight in the list.
    void dayOffDatesTyped_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("To retyped into the next year")
            << QStringList{"From 12/21/26", "To 12/23/26", "To 1/4/27"} << QDate(2026, 12, 21)
            << QDate(2027, 1, 4)
            << QStringList{"2026-12-21", "2026-12-22", "2026-12-23", "2026-12-24", "2026-12-25", "2026-12-28",
                           "2026-12-29", "2026-12-30", "2026-12-31", "2027-01-01", "2027-01-04"};
        QTest::newRow("To typed before From")
            << QStringList{"From 1/1/26", "To 12/22/25"} << QDate(2026, 1, 1) << QDate(2025, 12, 22)
            << QStringList{"2025-12-22", "2025-12-23", "2025-12-24", "2025-12-25", "2025-12-26",
                           "2025-12-29", "2025-12-30", "2025-12-31", "2026-01-01"};
        QTest::newRow("From alone, before today") << QStringList{"From 9/1/26"} << QDate(2026, 9, 1)
                                                  << QDate(2026, 9, 1) << QStringList{"2026-09-01"};
        QTest::newRow("From alone, taken by Return")
            << QStringList{"From 12/21/26 Return"} << QDate(2026, 12, 21) << QDate(2026, 12, 21)
            << QStringList{"2026-12-21"};
        QTest::newRow("From retyped after To was set")
            << QStringList{"From 12/21/26", "To 12/23/26", "From 12/22/26"} << QDate(2026, 12, 22)
            << QDate(2026, 12, 23) << QStringList{"2026-12-22", "2026-12-23"};
        QTest::newRow("To typed before From, as digits")
            << QStringList{"From 010126", "To 122225"} << QDate(2026, 1, 1) << QDate(2025, 12, 22)
            << QStringList{"2025-12-22", "2025-12-23", "2025-12-24", "2025-12-25", "2025-12-26",
                           "2025-12-29", "2025-12-30", "2025-12-31", "2026-01-01"};
        QTest::newRow("From alone, as digits with the whole year")
            << QStringList{"From 12212026"} << QDate(2026, 12, 21) << QDate(2026, 12, 21)
            << QStringList{"2026-12-21"};
        QTest::newRow("From and To with spaces")
            << QStringList{"From 12 21 26", "To 12 23 26 Return"} << QDate(2026, 12, 21)
            << QDate(2026, 12, 23) << QStringList{"2026-12-21", "2026-12-22", "2026-12-23"};
        QTest::newRow("From part by part with Right")
            << QStringList{"From 12{Right}21{Right}26", "To 1{Right}4{Right}27"} << QDate(2026, 12, 21)
            << QDate(2027, 1, 4)
            << QStringList{"2026-12-21", "2026-12-22", "2026-12-23", "2026-12-24", "2026-12-25", "2026-12-28",
                           "2026-12-29", "2026-12-30", "2026-12-31", "2027-01-01", "2027-01-04"};
    }
    void dayOffDatesTyped() {
        QFETCH(QStringList, steps);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, added);
        // A list long enough that the days added land below the add row, out of sight.
        SchoolSetup s = school();
        for (Day d("2026-09-14"); d < Day("2026-11-21"); d = d.adding(1))
            if (!d.isWeekend()) s.specialDays.insert(d, "Testing");
        Folder folder(s);
        CalendarStore store;
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        auto *view = new SetupView(store, &window);
        col->addWidget(view);
        ThemeKit::hvnTheme(&window, ThemeKit::ThemeAppearance::Light);
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        auto *dates = only<DatesSection>(view);
        QVERIFY(dates);

        for (const QString &step : std::as_const(steps)) {
            // "From 12/21/26", "To 122225 Return": the field, what is typed, the key that takes it.
            QStringList words = step.split(' ');
            QDateEdit *picker = words.takeFirst() == "From" ? dates->fromPicker() : dates->toPicker();
            const QString commit = words.last() == "Return" ? words.takeLast() : QString("Tab");
            const QString typed = words.join(' ');
            QDateEdit *other = picker == dates->fromPicker() ? dates->toPicker() : dates->fromPicker();
            const QDate otherBefore = other->date();
            view->scrollArea()->ensureWidgetVisible(picker, 20, 20);
            // A click on the month, then the date as the student types it: key by key, "{Right}" a
            // press of Right.
            QVERIFY(selectPart(picker, 0));
            static const QRegularExpression keys("\\{(\\w+)\\}|.");
            Typing::Released released;
            int pressed = 0;
            for (QRegularExpressionMatchIterator it = keys.globalMatch(typed); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QChar c = m.captured(0).front();
                const QString name = m.captured(1).isEmpty() ? (c == '/'   ? QString("slash")
                                                                : c == ' ' ? QString("space")
                                                                           : QString(c))
                                                             : m.captured(1);
                QVERIFY(Pointer::xdotool({"key", name}));
                ++pressed;
                // Nothing moves while a date is being typed.
                QCOMPARE(other->date(), otherBefore);
            }
            QTRY_VERIFY(released.count >= pressed);
            QCOMPARE(other->date(), otherBefore);
            // Taken by Return, or by Tab on to the next control.
            QVERIFY(Pointer::xdotool({"key", commit}));
            // The date as typed: month, day and year, two digits each or a four-digit year.
            QString digits = typed;
            digits.replace(QRegularExpression("\\{\\w+\\}"), "/");
            QStringList parts = digits.split(QRegularExpression("[^0-9]+"), Qt::SkipEmptyParts);
            if (parts.size() == 1) parts = {digits.left(2), digits.mid(2, 2), digits.mid(4)};
            const int year = parts[2].toInt();
            QTRY_COMPARE(picker->date(),
                         QDate(year < 100 ? 2000 + year : year, parts[0].toInt(), parts[1].toInt()));
        }

        // The reason, and Return.
        view->scrollArea()->ensureWidgetVisible(dates->reasonField(), 20, 20);
        QVERIFY(Pointer::pointAt(dates->reasonField()) && Pointer::xdotool({"click", "1"}));
        QTRY_VERIFY(dates->reasonField()->hasFocus());
        QCOMPARE(dates->fromPicker()->date(), from);
        QCOMPARE(dates->toPicker()->date(), to);
        QVERIFY(Pointer::xdotool({"type", "Break"}));
        QTRY_COMPARE(dates->reasonField()->text(), QString("Break"));
        QVERIFY(Pointer::xdotool({"key", "Return"}));
        QTRY_COMPARE(folder.json().value("setup").toObject().value("daysOff").toObject().keys(), added);
        QCOMPARE(dates->reasonField()->text(), QString());

        // The first day added shows in the list.
        QWidget *first = nullptr;
        for (const auto &row : dates->rows())
            if (row.entry.day == Day(added.first())) first = row.widget;
        QVERIFY(first);
        QWidget *viewport = view->scrollArea()->viewport();
        QTRY_VERIFY(viewport->rect().contains(QRect(first->mapTo(viewport, QPoint()), first->size())));
    }
};

HVN_SETUP_TEST_MAIN(TstSetup2Flow)
#include "tst_setup2_flow.moc"
