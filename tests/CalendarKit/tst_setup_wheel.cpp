// Scrolling the school forms with the mouse wheel under Xvfb, from real X button events
// (xdotool): the wheel passing over a picker moves the page and changes nothing, in the Setup tab
// of the preset school, a day's detail and the Today tab's homework entry. data.json stays byte
// for byte as it was.
#include "CalendarKit/Screens/DayDetail.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Screens/TodayScreen.h"
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/DatesSection.h"
#include "CalendarKit/Setup/LunchPicker.h"
#include "CalendarKit/Setup/PeriodRow.h"
#include "CalendarKit/Setup/PrefsSection.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/Setup/SetupView.h"
#include "CalendarKit/Setup/YourClassesSection.h"
#include "Platform/Sandbox.h"
#include "ThemeKit/DatePicker.h"
#include "servers/Deadline.h"
#include "tst_setup_fixture.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <functional>

using namespace CalendarKit;
using namespace SetupFixture;

namespace {

using Find = std::function<QWidget *(QWidget *form)>;

// The first entry is the program and the rest are its arguments, so the list must not be empty. A
// program that can't start, takes longer than ten seconds or ends with a non-zero code gives
// false.
bool run(const QStringList &args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Date and time fields are both spin boxes, so two cases cover the pickers. Another kind of widget
// gives an empty text before and after the scroll, so a row with one would need its own case here.
QString valueOf(const QWidget *w) {
    if (auto *combo = qobject_cast<const QComboBox *>(w)) return QString::number(combo->currentIndex());
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) return spin->text();
    return {};
}

// Gives null when there is no such child. The finders below use the result directly, so the
// section they ask for must be part of the form.
template <class T> T *first(QWidget *root) {
    const QList<T *> all = root->findChildren<T *>();
    return all.isEmpty() ? nullptr : all.first();
}

// A file that can't be opened looks the same as an empty one. The test therefore checks that its
// first reading is not empty before it compares two of them.
QByteArray bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSetupWheel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // xdotool talks to the X server, so its events reach the window only when Qt runs on the
        // xcb platform.
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        Platform::Sandbox::setOn(true);
    }

    // The table holds functions instead of widgets because the form doesn't exist yet when the
    // rows are made. Each finder runs later, on the form its kind asks for.
    void wheelOverAPickerScrollsTheForm_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Find>("find");
        // A row or its lunch picker may be absent. The null then stops the test at its check of
        // the picker, not in a crash here.
        QTest::newRow("lunch of period 5") << "setup" << Find([](QWidget *form) -> QWidget * {
            PeriodRow *row = first<YourClassesSection>(form)->row("5");
            return row && row->lunchPicker() ? row->lunchPicker()->picker() : nullptr;
        });
        // The start time exists only inside an open editor, so this finder may open the first
        // group and change the form's height. That is why it must run before the scroll position
        // is read.
        QTest::newRow("bell time") << "setup" << Find([](QWidget *form) -> QWidget * {
            auto *bells = first<BellSection>(form);
            if (!bells->openEditor()) bells->groups().first().group->toggle();
            return bells->openEditor() ? bells->openEditor()->rows().first().start : nullptr;
        });
        QTest::newRow("tray style") << "setup" << Find([](QWidget *form) -> QWidget * {
            return first<PrefsSection>(form)->menuBarPicker();
        });
        QTest::newRow("day-off date")
            << "setup"
            << Find([](QWidget *form) -> QWidget * { return first<DatesSection>(form)->fromPicker(); });
        // Here the form itself is the DayDetail. findChildren() never returns the object it is
        // called on, so a cast is needed.
        QTest::newRow("day type") << "day" << Find([](QWidget *form) -> QWidget * {
            return qobject_cast<DayDetail *>(form)->kindPicker();
        });
        QTest::newRow("day's bell times") << "day" << Find([](QWidget *form) -> QWidget * {
            return qobject_cast<DayDetail *>(form)->schedulePicker();
        });
        QTest::newRow("class of a homework item")
            << "today"
            << Find([](QWidget *form) -> QWidget * { return first<QuickAdd>(form)->classPicker(); });
        QTest::newRow("due day of a homework item")
            << "today" << Find([](QWidget *form) -> QWidget * { return first<QuickAdd>(form)->duePicker(); });
    }

    void wheelOverAPickerScrollsTheForm() {
        QFETCH(QString, kind);
        QFETCH(Find, find);
        Folder folder(std::nullopt);
        CalendarStore store;
        QVERIFY(store.data().setup);
        // Puts the file on disk in its present state, so there are bytes to compare with after the
        // scroll.
        store.save();
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        QScrollArea *area = nullptr;
        QWidget *form = nullptr;
        if (kind == "setup") {
            auto *view = new SetupView(store, &window);
            area = view->scrollArea();
            form = view;
        } else if (kind == "day") {
            // The day view is its own scroll area, while the Setup view holds one inside. Keeping
            // area and form apart lets the rest of the test treat them alike.
            auto *detail = new DayDetail(store, Day("2026-10-15"), &window);
            area = detail;
            form = detail;
        } else {
            auto *today = new TodayScreen(store, &window);
            area = today;
            form = today;
        }
        col->addWidget(form);
        ThemeKit::hvnTheme(&window, ThemeKit::ThemeAppearance::Light);
        // The window is kept low so that the form is taller than its view and has somewhere to
        // scroll.
        window.resize(900, kind == "setup" ? 700 : 320);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        // Keyboard focus is given only in an active window, and the focus checks below depend on
        // it.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        QWidget *picker = find(form);
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        // The student was typing in the form's first field, not in the picker.
        QLineEdit *field = form->findChildren<QLineEdit *>().first();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        // The margin of 120 keeps the picker away from the upper and lower edge, so the pointer
        // can be put on its centre.
        area->ensureWidgetVisible(picker, 0, 120);
        QCoreApplication::processEvents();
        QScrollBar *bar = area->verticalScrollBar();
        const int scrolled = bar->value();
        // A picker at the end of the form may leave the bar at its maximum, where scrolling down
        // would move nothing. The wheel is then turned up instead.
        const bool down = scrolled < bar->maximum();
        const QString value = valueOf(picker);
        const QByteArray saved = bytes(store.filePath());
        QVERIFY(!saved.isEmpty());
        // Starts counting only now, after the finder and the set-up steps, so any signal seen
        // comes from the wheel.
        QSignalSpy changes(&store, &CalendarStore::dataChanged);

        QVERIFY(!picker->hasFocus());
        const QPoint at = picker->mapToGlobal(picker->rect().center());
        QVERIFY(run({"xdotool", "mousemove", QString::number(at.x()), QString::number(at.y())}));
        // The wheel event goes to whatever lies under the pointer, so the move must have arrived
        // before the click is sent.
        QTRY_COMPARE(QCursor::pos(), at);
        // X reports the wheel as buttons: 4 is up and 5 is down. Three clicks are three notches.
        QVERIFY(run({"xdotool", "click", "--repeat", "3", down ? "5" : "4"}));
        // Proves that the events reached the form. Without it, an unchanged picker could simply
        // mean that nothing arrived.
        QTRY_VERIFY(bar->value() != scrolled);
        QCoreApplication::processEvents();
        QCOMPARE(valueOf(picker), value);
        // A widget can also take focus from the wheel, and later notches would then go to its
        // value. The value and the focus are checked separately for that reason.
        QVERIFY(!picker->hasFocus());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(bytes(store.filePath()), saved);
    }
};

HVN_SETUP_TEST_MAIN(TstSetupWheel)
#include "tst_setup_wheel.moc"
