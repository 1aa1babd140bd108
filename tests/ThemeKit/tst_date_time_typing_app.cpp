// The app's own date and time fields typed into with real clicks and keys under Xvfb and openbox
// (xdotool): a bell time of the schedule editor and the quick add's Due take what was typed, once,
// and keep their value whole when they can't read it.
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/tst_screens_fixture.h"
#include "CalendarKit/tst_setup_fixture.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/ThemeTestMain.h"
#include "ThemeKit/Typing.h"
#include "servers/Deadline.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimeEdit>

using namespace CalendarKit;
using Pointer::xdotool;
using namespace Typing;

namespace {

// A click on a piece of the field's text as shown, or Ctrl+A: what is then selected.
QString select(QDateTimeEdit *field, const QString &part) {
    QLineEdit *line = lineOf(field);
    if (part.isEmpty()) {
        field->setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([&] { return field->hasFocus(); }, HvnTest::deadlineMs()) || !key("ctrl+a"))
            return {};
    } else {
        const qsizetype from = line->text().indexOf(part);
        const int y = line->height() / 2;
        int left = -1, right = -1;
        for (int x = 0; x < line->width() && right < 0; ++x) {
            const int at = line->cursorPositionAt(QPoint(x, y));
            if (left < 0 && at > from) left = x;
            if (at >= from + part.size()) right = x;
        }
        if (!Pointer::clickAt(line->mapToGlobal(QPoint((left + right) / 2, y)))) return {};
    }
    QTest::qWaitFor(
        [&] { return field->hasFocus() && line->selectedText() == (part.isEmpty() ? line->text() : part); },
        HvnTest::deadlineMs());
    return line->selectedText();
}

bool noteShown(QWidget *window) {
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(QStringLiteral("so it stays"))) return true;
    return false;
}

bool showActive(QWidget *window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, HvnTest::deadlineMs());
}

} // namespace

class TstDateTimeTypingApp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        ThemeKit::Theme::shared().apply();
    }

    // Period 1 of the regular bells starts at 8:00 AM (480).
    void bellTime_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<int>("saved");
        QTest::newRow("minutes clicked: 15") << "00"
                                             << "15"
                                             << "Tab" << 495;
        QTest::newRow("over all: 7:55a") << ""
                                         << "7:55a"
                                         << "Return" << 475;
        QTest::newRow("hour clicked: 1:05 PM") << "8"
                                               << "1:05 PM"
                                               << "Tab" << 785;
        QTest::newRow("over all: 7:5x") << ""
                                        << "7:5x"
                                        << "Tab" << 480;
    }
    void bellTime() {
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(QString, commit);
        QFETCH(int, saved);
        SetupFixture::Folder folder;
        CalendarStore store;
        ScheduleEditor editor(store, SetupFixture::regularID);
        ThemeKit::hvnTheme(&editor);
        editor.resize(640, 480);
        QVERIFY(showActive(&editor));
        QTimeEdit *start = editor.rows().first().start;
        QCOMPARE(start->text(), QStringLiteral("8:00 AM"));
        QCOMPARE(select(start, part), part.isEmpty() ? QStringLiteral("8:00 AM") : part);

        QSignalSpy changed(start, &QTimeEdit::timeChanged);
        QVERIFY(type(typed));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(SetupFixture::schedule(folder.saved(), SetupFixture::regularID)->periods.first().start, 480);
        QVERIFY(key(commit));
        const auto stored = [&] {
            return SetupFixture::schedule(folder.saved(), SetupFixture::regularID)->periods.first().start;
        };
        QTRY_COMPARE(stored(), saved);
        QCOMPARE(start->time(), QTime(saved / 60, saved % 60));
        QCOMPARE(noteShown(&editor), saved == 480);
    }

    // The quick add's Due starts on the next school day, Thursday 10/15/26.
    void quickAddDue_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("due");
        QTest::newRow("over all: 1/4/27") << ""
                                          << "1/4/27"
                                          << "2027-01-04";
        QTest::newRow("day clicked: 22") << "15"
                                         << "22"
                                         << "2026-10-22";
        QTest::newRow("over all: 10/32/26") << ""
                                            << "10/32/26"
                                            << "2026-10-15";
    }
    void quickAddDue() {
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(QString, due);
        ScreensFixture::Folder folder;
        CalendarStore store;
        QuickAdd box(store);
        ThemeKit::hvnTheme(&box);
        box.resize(560, 200);
        QVERIFY(showActive(&box));
        ThemeKit::DatePicker *picker = box.duePicker();
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->text(), QStringLiteral("10/15/26"));
        QCOMPARE(select(picker, part), part.isEmpty() ? QStringLiteral("10/15/26") : part);

        QSignalSpy changed(picker, &QDateEdit::dateChanged);
        QVERIFY(type(typed));
        QCOMPARE(changed.size(), 0);
        QVERIFY(key("Tab"));
        QTRY_VERIFY(!picker->hasFocus());
        QCOMPARE(box.due(), Day(due));
        QCOMPARE(changed.size(), due == QLatin1String("2026-10-15") ? 0 : 1);
        QCOMPARE(noteShown(&box), due == QLatin1String("2026-10-15"));
    }
};

HVN_THEME_TEST_MAIN(TstDateTimeTypingApp)
#include "tst_date_time_typing_app.moc"
