// The wheel over a form's pickers under Xvfb, from real X button events (xdotool): a picker without
// the focus leaves its value alone and the page scrolls; with the focus it takes the wheel.
#include "Pointer.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/WheelGuard.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <functional>

namespace {

using Make = std::function<QWidget *()>;

using Pointer::pointAt;
using Pointer::run;

// Gives the value as text so that one comparison serves each kind of editor: a combo box set to
// its third entry reads "2", a spin box reads as displayed. A widget that matches none of the
// three gives a null string, so its value would never seem to change.
QString valueOf(const QWidget *w) {
    if (auto *combo = qobject_cast<const QComboBox *>(w)) return QString::number(combo->currentIndex());
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) return spin->text();
    if (auto *slider = qobject_cast<const QAbstractSlider *>(w)) return QString::number(slider->value());
    return {};
}

// Index 2 of 0 to 4 leaves room for a wheel step in either direction.
QComboBox *combo(bool editable) {
    auto *c = new QComboBox;
    c->setEditable(editable);
    c->addItems({"First", "Second", "Third", "Fourth", "Fifth"});
    c->setCurrentIndex(2);
    return c;
}

// A tall scrolling form with the editor halfway down, guarded before or after the editor is in it.
struct Form {
    QScrollArea area;
    // Initialised before column, which is built on it. The area takes the page over in setWidget,
    // so the area's destruction takes the whole form with it.
    QWidget *page = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(page);
    // The form's first field, holding the focus as it would once the user typed in it.
    QLineEdit *field = new QLineEdit;
    QWidget *editor = nullptr;

    Form(const Make &make, bool addedLater) {
        area.setWidgetResizable(true);
        area.setWidget(page);
        column->addWidget(field);
        // 600 pixels above and below the editor, against a window 300 high, keep the scroll bar
        // clear of both ends when the editor is in view.
        column->addSpacing(600);
        if (!addedLater) column->addWidget(editor = make());
        column->addSpacing(600);
        // With addedLater the editor doesn't exist yet, so those rows pass only if the guard also
        // covers widgets that join afterwards.
        ThemeKit::WheelGuard::guard(&area);
        area.resize(320, 300);
        area.show();
        if (addedLater) {
            // A row made after the form was up, inside a box of its own.
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->addWidget(editor = make());
            // The column holds the field at 0 and the two spacings at 1 and 2, so index 2 puts the
            // row between the spacings, where the editor otherwise stands.
            column->insertWidget(2, row);
        }
    }
};

} // namespace

class TstWheelGuard : public QObject {
    Q_OBJECT

private slots:
    // xdotool sends its clicks through the X server, so on another platform plugin they would not
    // reach the form.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }

    void wheelScrollsThePageUnlessTheEditorHasFocus_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<bool>("addedLater");
        // Each lambda has a type of its own. The explicit Make gives the cell the type its column
        // was declared with, which QTest requires.
        QTest::newRow("combo box") << Make([] { return combo(false); }) << false;
        QTest::newRow("editable combo box") << Make([] { return combo(true); }) << false;
        QTest::newRow("spin box") << Make([] {
            auto *s = new QSpinBox;
            s->setRange(0, 100);
            s->setValue(50);
            return s;
        }) << false;
        QTest::newRow("decimal spin box") << Make([] {
            auto *s = new QDoubleSpinBox;
            s->setValue(5.5);
            return s;
        }) << false;
        QTest::newRow("time field") << Make([] {
            auto *t = new QTimeEdit(QTime(9, 30));
            t->setButtonSymbols(QAbstractSpinBox::NoButtons);
            return t;
        }) << false;
        QTest::newRow("date and time field")
            << Make([] { return new QDateTimeEdit(QDateTime(QDate(2026, 10, 14), QTime(12, 0))); }) << false;
        QTest::newRow("date picker") << Make([] {
            auto *d = new ThemeKit::DatePicker;
            d->setDate(QDate(2026, 10, 14));
            return d;
        }) << false;
        QTest::newRow("slider") << Make([] {
            auto *s = new QSlider(Qt::Horizontal);
            s->setRange(0, 100);
            s->setValue(50);
            return s;
        }) << false;
        QTest::newRow("combo box in a row made later") << Make([] { return combo(false); }) << true;
        QTest::newRow("time field in a row made later")
            << Make([] { return new QTimeEdit(QTime(9, 30)); }) << true;
    }

    // Each row sends the same wheel click twice to one form, without and then with the focus on
    // the editor. Each half first waits for the change it expects, then checks that the other
    // value stayed.
    void wheelScrollsThePageUnlessTheEditorHasFocus() {
        QFETCH(Make, make);
        QFETCH(bool, addedLater);
        Form form(make, addedLater);
        QVERIFY(QTest::qWaitForWindowExposed(&form.area, HvnTest::deadlineMs()));
        form.area.activateWindow();
        // hasFocus is true only in the active window, so activation has to come before the focus
        // checks.
        QVERIFY(QTest::qWaitForWindowActive(&form.area, HvnTest::deadlineMs()));
        form.field->setFocus();
        QTRY_VERIFY(form.field->hasFocus());
        QScrollBar *bar = form.area.verticalScrollBar();
        form.area.ensureWidgetVisible(form.editor, 0, 100);
        QTRY_VERIFY(form.editor->isVisible());
        QCoreApplication::processEvents();
        const QString before = valueOf(form.editor);
        const int scrolled = bar->value();
        // Wheel down must have somewhere to go: at the maximum the bar could not grow and the wait
        // below would time out.
        QVERIFY(scrolled > 0 && scrolled < bar->maximum());
        QVERIFY(!form.editor->hasFocus());

        QVERIFY(pointAt(form.editor));
        // Button 5 is one wheel notch down in X.
        QVERIFY(run({"xdotool", "click", "5"}));
        // Once the page has moved the click has been handled, so the unchanged value below isn't
        // just read too early.
        QTRY_VERIFY(bar->value() > scrolled);
        QCOMPARE(valueOf(form.editor), before);
        // A widget with Qt::WheelFocus can gain the focus from the wheel itself, and the next
        // notch would then change its value.
        QVERIFY(!form.editor->hasFocus());

        // Focused (by Tab, say), it takes the wheel and the page stays.
        form.area.ensureWidgetVisible(form.editor, 0, 100);
        QCoreApplication::processEvents();
        form.editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(form.editor->hasFocus());
        // The page has scrolled since the first click, so the pointer is aimed at the editor
        // again.
        QVERIFY(pointAt(form.editor));
        const int held = bar->value();
        QVERIFY(run({"xdotool", "click", "5"}));
        QTRY_VERIFY(valueOf(form.editor) != before);
        QCOMPARE(bar->value(), held);
    }
};

HVN_THEME_TEST_MAIN(TstWheelGuard)
#include "tst_wheel_guard.moc"
