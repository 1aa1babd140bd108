// A one-of-N choice drawn as buttons, worked by keyboard alone: one Tab stop on the choice, the
// arrows, Home and End choose, a tab row's Ctrl+Tab family switches tabs from anywhere in its
// scope (the innermost row first), and a screen reader hears options of a group named by its label.
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>

using namespace ThemeKit;

namespace {

// The tags 0 to 2 serve as segment numbers too, and each ends its segment's text: tag 1 reads
// "Segment 1". So a test can pass one int to setCurrent() and segment(), and tell from focusName()
// which segment has the keyboard.
SegmentedPicker *makePicker(QWidget *parent, const QString &name = QStringLiteral("Segment")) {
    auto *p = new SegmentedPicker(parent);
    for (int tag = 0; tag < 3; ++tag)
        p->addSegment(tag, name + QStringLiteral(" %1").arg(tag), {});
    return p;
}

// Sends a key where the keyboard is, as a real key press arrives.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The key goes to whichever widget has the focus, not to the picker, so a test also notices a
    // focus that has strayed. With no focus, QVERIFY records the failure but returns from this
    // helper alone; the calling test runs on.
    QWidget *at = QApplication::focusWidget();
    QVERIFY(at);
    QTest::keyClick(at, Qt::Key(key), mods);
}

// Segments are told by their text and fields by their object name, so one string comparison covers
// both. "(none)" keeps a lost focus readable in a failed comparison.
QString focusName() {
    QWidget *w = QApplication::focusWidget();
    if (!w) return QStringLiteral("(none)");
    if (auto *b = qobject_cast<QAbstractButton *>(w)) return b->text();
    return w->objectName();
}

// QApplication::focusWidget() reports nothing of a window that isn't active, so tests call this
// before they press keys. It returns false if the deadline passes, hence the QVERIFY around each
// call.
bool activate(QWidget &window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs());
}

// A field, a labelled picker, a field.
struct Form {
    // Must stay the first member: the initialisers below pass &window as parent, and members are
    // built in the order they are declared. The window also owns these children, so Form deletes
    // none of them.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    QLabel *label = new QLabel(QStringLiteral("Size"), &window);
    SegmentedPicker *picker = makePicker(&window);
    QLineEdit *after = new QLineEdit(&window);

    Form() {
        before->setObjectName(QStringLiteral("before"));
        after->setObjectName(QStringLiteral("after"));
        // The buddy is the one tie made here between the label and the picker; reading() expects
        // the picker to be named "Size".
        label->setBuddy(picker);
        auto *col = new QVBoxLayout(&window);
        col->addWidget(before);
        col->addWidget(label);
        col->addWidget(picker);
        col->addWidget(after);
    }
};

} // namespace

// Each test with a _data twin runs once per row and builds a new window every time, so neither a
// choice nor the focus carries over from one row to the next.
class TstOptionGroup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::shared().apply(); }

    // Tab and Shift+Tab stop once in the picker, on the chosen segment however it was chosen.
    void tabStopIsTheChoice_data() {
        // "how" is matched as a whole string by the branches of the test; "none" matches no branch
        // and leaves the picker as it was made. "stop" is the tag of the segment where Tab should
        // land.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("stop");
        QTest::newRow("none chosen: the first") << "none" << 0;
        QTest::newRow("set by the program") << "set 2" << 2;
        QTest::newRow("a click, the keyboard elsewhere") << "click 1" << 1;
        QTest::newRow("set, then set back") << "set 2, set 0" << 0;
        QTest::newRow("chosen by an arrow, then left by Tab") << "arrow" << 1;
        QTest::newRow("the chosen one destroyed: the first of the rest") << "set 2, destroy 2" << 0;
    }
    void tabStopIsTheChoice() {
        QFETCH(QString, how);
        QFETCH(int, stop);
        Form f;
        QVERIFY(activate(f.window));
        if (how == "set 2") f.picker->setCurrent(2);
        // QAbstractButton::click() doesn't move the focus, so this changes the choice while the
        // keyboard is elsewhere.
        if (how == "click 1") f.picker->segment(1)->click();
        if (how == "set 2, set 0") {
            f.picker->setCurrent(2);
            f.picker->setCurrent(0);
        }
        if (how == "set 2, destroy 2") {
            f.picker->setCurrent(2);
            // Deletes the chosen segment outright, leaving tags 0 and 1 with no choice set by the
            // test; Tab should then find 0.
            delete f.picker->segment(2);
        }
        if (how == "arrow") {
            // Right takes the choice from 0 to 1, and the Tab after it must reach "after".
            // Stopping at segment 2 would mean a second Tab stop.
            f.picker->setCurrent(0);
            f.picker->segment(0)->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Right);
            press(Qt::Key_Tab);
            QCOMPARE(focusName(), QStringLiteral("after"));
        }
        const QString expected = f.picker->segment(stop)->text();
        // Goes through the picker both ways: before, choice, after, choice, before. Any further
        // stop inside the picker would shift one of these names. Shift+Tab is sent as Key_Backtab
        // with Shift.
        f.before->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), expected);
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("after"));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusName(), expected);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("before"));
    }

    // The arrows go round, Home and End to the ends; each chooses as a click would.
    void keysChoose_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        // The tag of a segment to disable, or -1 for none. In the last row 1 is disabled, so Right
        // from 0 must pass over it to 2.
        QTest::addColumn<int>("disabled");
        QTest::addColumn<int>("to");
        QTest::newRow("Right") << 0 << int(Qt::Key_Right) << -1 << 1;
        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << -1 << 1;
        QTest::newRow("Left") << 1 << int(Qt::Key_Left) << -1 << 0;
        QTest::newRow("Up") << 2 << int(Qt::Key_Up) << -1 << 1;
        QTest::newRow("Right from the last: the first") << 2 << int(Qt::Key_Right) << -1 << 0;
        QTest::newRow("Left from the first: the last") << 0 << int(Qt::Key_Left) << -1 << 2;
        QTest::newRow("Home") << 2 << int(Qt::Key_Home) << -1 << 0;
        QTest::newRow("End") << 0 << int(Qt::Key_End) << -1 << 2;
        QTest::newRow("over a disabled one") << 0 << int(Qt::Key_Right) << 1 << 2;
    }
    void keysChoose() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, disabled);
        QFETCH(int, to);
        Form f;
        if (disabled >= 0) f.picker->segment(disabled)->setEnabled(false);
        f.picker->setCurrent(from);
        QVERIFY(activate(f.window));
        // Made after setCurrent(from), so nothing the setup emits is counted: the one signal
        // expected must come from the key, with the new tag as its first argument.
        QSignalSpy chosen(f.picker, &SegmentedPicker::chosen);
        f.picker->segment(from)->setFocus(Qt::TabFocusReason);
        press(key);
        QCOMPARE(f.picker->current(), to);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), to);
        QCOMPARE(focusName(), f.picker->segment(to)->text());
    }

    // Ctrl+Tab, Ctrl+PgDn (next) and their reverses switch the tabs of the innermost row whose
    // scope holds the keyboard; the keyboard stays put unless it was on the row or went away.
    void tabRowKeys_data() {
        // "from" says where the keyboard starts, with "inner tab" standing for the inner row's
        // segment 0. Both rows start on tag 0, so "outer" and "inner" show which one moved: 0 and
        // 1 mean only the inner did.
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::addColumn<QString>("focus");
        // Held as int because a row's values must match the column types exactly; the test turns
        // them back into modifier flags.
        const int ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab in the inner page")
            << "innerField" << int(Qt::Key_Tab) << ctrl << 0 << 1 << "innerField";
        // Going back from tag 0 wraps to 2, as with Ctrl+PgUp below.
        QTest::newRow("Ctrl+Shift+Tab in the inner page")
            << "innerField" << int(Qt::Key_Backtab) << ctrlShift << 0 << 2 << "innerField";
        QTest::newRow("Ctrl+PgDn in the inner page")
            << "innerField" << int(Qt::Key_PageDown) << ctrl << 0 << 1 << "innerField";
        QTest::newRow("Ctrl+PgUp in the inner page")
            << "innerField" << int(Qt::Key_PageUp) << ctrl << 0 << 2 << "innerField";
        QTest::newRow("Ctrl+Tab outside the inner page")
            << "outerField" << int(Qt::Key_Tab) << ctrl << 1 << 0 << "outerField";
        QTest::newRow("Ctrl+Tab on the inner row: the keyboard follows")
            << "inner tab" << int(Qt::Key_Tab) << ctrl << 0 << 1 << "Inner 1";
        QTest::newRow("Ctrl+Tab from a field of the page that goes: the new tab")
            << "pageField" << int(Qt::Key_Tab) << ctrl << 0 << 1 << "Inner 1";
        // Plain Tab only moves on to the next field, pageField, and both rows keep tag 0.
        QTest::newRow("Tab alone is no tab key")
            << "innerField" << int(Qt::Key_Tab) << 0 << 0 << 0 << "pageField";
    }
    void tabRowKeys() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, outer);
        QFETCH(int, inner);
        QFETCH(QString, focus);
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        SegmentedPicker *outerRow = makePicker(&window);
        // The outer scope is the whole window and so includes the inner row's page. A key pressed
        // in the page falls within both scopes, and the rows expect the outer choice to stay at 0.
        outerRow->makeTabRow(&window);
        outerRow->setCurrent(0);
        col->addWidget(outerRow);
        auto *page = new QWidget(&window);
        col->addWidget(page);
        auto *pageCol = new QVBoxLayout(page);
        // A different name, so that "Inner 1" can't be mistaken for the outer row's "Segment 1".
        SegmentedPicker *innerRow = makePicker(page, QStringLiteral("Inner"));
        innerRow->makeTabRow(page);
        innerRow->setCurrent(0);
        pageCol->addWidget(innerRow);
        auto *innerField = new QLineEdit(page);
        innerField->setObjectName(QStringLiteral("innerField"));
        pageCol->addWidget(innerField);
        // The inner tab's own page, gone once another tab is chosen.
        auto *pageField = new QLineEdit(page);
        pageField->setObjectName(QStringLiteral("pageField"));
        pageCol->addWidget(pageField);
        // Connected after setCurrent(0), so the setup can't hide the field. When the keyboard is
        // in it, choosing a tab takes away the focused widget, and the focus should go to the new
        // tab.
        connect(innerRow, &SegmentedPicker::chosen, pageField, &QWidget::hide);
        auto *outerField = new QLineEdit(&window);
        outerField->setObjectName(QStringLiteral("outerField"));
        col->addWidget(outerField);
        QVERIFY(activate(window));

        if (from == "innerField") innerField->setFocus();
        if (from == "outerField") outerField->setFocus();
        if (from == "pageField") pageField->setFocus();
        if (from == "inner tab") innerRow->segment(0)->setFocus(Qt::TabFocusReason);
        press(key, Qt::KeyboardModifiers(mods));
        QCOMPARE(outerRow->current(), outer);
        QCOMPARE(innerRow->current(), inner);
        // Retried, unlike the choices above, since the focus may settle only once events have run.
        QTRY_COMPARE(focusName(), focus);
    }

    // Each option reads as a radio button (a page tab in a tab row) saying whether it is the
    // choice, in a group (a tab list) named by the picker's label; the states follow the keys.
    void reading_data() {
        QTest::addColumn<bool>("tabs");
        QTest::newRow("options") << false;
        QTest::newRow("tabs") << true;
    }
    void reading() {
        QFETCH(bool, tabs);
        Form f;
        if (tabs) f.picker->makeTabRow(&f.window);
        f.picker->setCurrent(1);
        QVERIFY(activate(f.window));
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(f.picker);
        QVERIFY(box);
        QCOMPARE(box->role(), tabs ? QAccessible::PageTabList : QAccessible::Grouping);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Size"));
        // The choice shows in a different state by role: "selected" for a page tab, "checked" for
        // a radio button.
        auto chosenOf = [tabs](QAccessibleInterface *read) {
            return tabs ? bool(read->state().selected) : bool(read->state().checked);
        };
        // The first pass reads the choice set above, 1, as {false, true, false}. Right then moves
        // it to 2, and the second pass expects {false, false, true}. The key at the end of the
        // second pass isn't checked.
        for (int step = 0; step < 2; ++step) {
            QList<bool> states;
            for (int tag = 0; tag < 3; ++tag) {
                QAccessibleInterface *read = QAccessible::queryAccessibleInterface(f.picker->segment(tag));
                QCOMPARE(read->role(), tabs ? QAccessible::PageTab : QAccessible::RadioButton);
                // indexOfChild() gives -1 for an interface that isn't a child, so this checks that
                // the option is inside the group a reader sees.
                QCOMPARE(box->indexOfChild(read) >= 0, true);
                states << chosenOf(read);
            }
            // The parentheses keep the macro from splitting the braced list at its commas.
            QCOMPARE(states, (QList<bool>{false, step == 0, step == 1}));
            f.picker->segment(1)->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Right);
        }
    }
};

HVN_THEME_TEST_MAIN(TstOptionGroup)
#include "tst_option_group.moc"
