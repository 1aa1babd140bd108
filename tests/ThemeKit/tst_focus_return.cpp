// Where the keyboard goes back to, by real keys under openbox, heard over the real accessibility bus
// by a reader in a process of its own: a button busy with its work keeps the keyboard and takes it
// back when done (a second Space meanwhile acts on nothing), however it went busy, the second time
// as the first; Tab and typing meanwhile go on from its place; a window closed and shown again
// starts on its first control.
#include "ThemeKit/Access/FocusReturn.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Announced.h"
#include "servers/AtspiReader.h"
#include "servers/Deadline.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// A part of a window of its own class, as the app's sections are.
class Section : public QWidget {
public:
    using QWidget::QWidget;
};

// Glintara's AI settings in small: the switch above, the key, Save and Test it on a row of their
// own, and the footer's link after them.
struct Settings {
    QWidget window;
    QCheckBox *useClaude;
    QLineEdit *key;
    QWidget *row;
    QPushButton *save;
    QPushButton *test;
    QPushButton *terms;
    std::function<void()> goBusy;
    int clicks = 0;

    Settings() {
        window.setWindowTitle(QStringLiteral("Glintara Settings"));
        auto *column = new QVBoxLayout(&window);
        auto *ai = new Section;
        auto *aiColumn = new QVBoxLayout(ai);
        useClaude = new QCheckBox(QStringLiteral("Use my Claude API key instead"));
        useClaude->setChecked(true);
        aiColumn->addWidget(useClaude);
        key = new QLineEdit(QStringLiteral("sk-ant-1"));
        key->setAccessibleName(QStringLiteral("Claude API key"));
        aiColumn->addWidget(key);
        row = new QWidget;
        auto *buttons = new QHBoxLayout(row);
        save = new QPushButton(QStringLiteral("Save"));
        test = new QPushButton(QStringLiteral("Test it"));
        buttons->addWidget(save);
        buttons->addWidget(test);
        aiColumn->addWidget(row);
        column->addWidget(ai);
        terms = new QPushButton(QStringLiteral("Terms of Service"));
        column->addWidget(terms);
        QObject::connect(test, &QPushButton::clicked, &window, [this] {
            ++clicks;
            goBusy();
        });
    }
};

QString focusName() {
    QWidget *w = QApplication::focusWidget();
    if (!w) return QStringLiteral("(nothing)");
    if (w->isWindow()) return QStringLiteral("(the window)");
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w);
    return read ? read->text(QAccessible::Name) : w->objectName();
}

} // namespace

class TstFocusReturn : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;

    // A real key, back once Qt has taken it.
    static bool press(const QString &key, int qtKey) { return HvnTest::press(key, qtKey); }
    // The control the reader hears with the keyboard, once it is `name`.
    QString heardOn(const QString &name) { return m_reader.focusOn(name).value("name").toString(); }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_reader.start());
    }

    // Space on Test it: busy, then done. Meanwhile no other control has the keyboard or is said to,
    // a second Space turns nothing off, and the keyboard is back on Test it when it is done.
    void busyButtonKeepsTheKeyboard_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the button disabled") << "itself";
        QTest::newRow("its row disabled") << "row";
        QTest::newRow("its section disabled") << "section";
        QTest::newRow("disabled behind a question answered") << "question";
    }
    void busyButtonKeepsTheKeyboard() {
        QFETCH(QString, how);
        Settings s;
        QWidget *busy = how == QLatin1String("row") ? s.row : s.test;
        s.goBusy = [&] {
            if (how != QLatin1String("question")) {
                (how == QLatin1String("section") ? s.window.layout()->itemAt(0)->widget() : busy)
                    ->setEnabled(false);
                return;
            }
            // Sort & Clean's way: a question first; its answer starts the work.
            auto *question = new QMessageBox(QMessageBox::Question, QStringLiteral("Test"),
                                             QStringLiteral("Test the key?"), QMessageBox::Cancel, &s.window);
            QPushButton *yes = question->addButton(QStringLiteral("Test"), QMessageBox::AcceptRole);
            question->setDefaultButton(yes);
            question->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(yes, &QPushButton::clicked, &s.window, [&] { s.test->setEnabled(false); });
            question->open();
        };
        QWidget *disabled = how == QLatin1String("section") ? s.window.layout()->itemAt(0)->widget() : busy;
        s.window.show();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window, HvnTest::deadlineMs()));
        s.key->setFocus(Qt::TabFocusReason);
        QCOMPARE(heardOn(QStringLiteral("Claude API key")), QStringLiteral("Claude API key"));

        for (int round = 1; round <= 2; ++round) {
            const QString at = QStringLiteral("round %1").arg(round);
            // From the key field: Save, then Test it.
            QVERIFY(press(QStringLiteral("Tab"), Qt::Key_Tab));
            QVERIFY(press(QStringLiteral("Tab"), Qt::Key_Tab));
            QCOMPARE(heardOn(QStringLiteral("Test it")), QStringLiteral("Test it"));
            HvnTest::announced(m_reader);
            QVERIFY(press(QStringLiteral("space"), Qt::Key_Space));
            QTRY_COMPARE(s.clicks, round);
            if (how == QLatin1String("question")) {
                QMessageBox *question = s.window.findChild<QMessageBox *>();
                QVERIFY(question);
                QVERIFY(QTest::qWaitForWindowActive(question, HvnTest::deadlineMs()));
                QVERIFY(Pointer::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
                QTRY_VERIFY(!s.window.findChild<QMessageBox *>());
                QVERIFY(QTest::qWaitForWindowActive(&s.window, HvnTest::deadlineMs()));
            }
            QVERIFY2(!s.test->isEnabled(), qPrintable(at));
            QCOMPARE(focusName(), QStringLiteral("(the window)"));
            // The second Space of a student who heard nothing happen: nothing happens.
            QVERIFY(press(QStringLiteral("space"), Qt::Key_Space));
            QVERIFY2(s.useClaude->isChecked(), qPrintable(at));
            QCOMPARE(focusName(), QStringLiteral("(the window)"));

            // Done: the keyboard is back, and no other control of the window was said to have it.
            disabled->setEnabled(true);
            QCOMPARE(focusName(), QStringLiteral("Test it"));
            QCOMPARE(heardOn(QStringLiteral("Test it")), QStringLiteral("Test it"));
            QStringList focused;
            HvnTest::announced(m_reader, &focused);
            // (The question's own controls had it meanwhile, where the student was.)
            for (const QString &other :
                 {QStringLiteral("Use my Claude API key instead"), QStringLiteral("Claude API key"),
                  QStringLiteral("Save"), QStringLiteral("Terms of Service")})
                QVERIFY2(!focused.contains(other),
                         qPrintable(at + QStringLiteral(": ") + focused.join(QStringLiteral(" > "))));
            QCOMPARE(s.clicks, round);
            // Back to the key field for the next round.
            s.key->setFocus(Qt::BacktabFocusReason);
            QCOMPARE(heardOn(QStringLiteral("Claude API key")), QStringLiteral("Claude API key"));
        }
    }

    // Keys while it is busy: Tab and Shift+Tab go on from its place, and it does not take the
    // keyboard back from where the student went; typing goes to the field of its section.
    void keysWhileBusy_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<QString>("to");
        QTest::newRow("Tab") << "Tab" << int(Qt::Key_Tab) << "Terms of Service";
        QTest::newRow("Shift+Tab") << "shift+Tab" << int(Qt::Key_Backtab) << "Save";
        // As after a quick add's Add: the field, the first of its section, emptied for the next.
        QTest::newRow("a letter") << "n" << int(Qt::Key_N) << "Claude API key";
    }
    void keysWhileBusy() {
        QFETCH(QString, key);
        QFETCH(int, qtKey);
        QFETCH(QString, to);
        Settings s;
        const bool typed = qtKey == Qt::Key_N;
        if (typed) s.useClaude->hide();
        s.goBusy = [&] {
            s.test->setEnabled(false);
            if (typed) s.key->clear();
        };
        s.window.show();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window, HvnTest::deadlineMs()));
        s.save->setFocus(Qt::TabFocusReason);
        QCOMPARE(heardOn(QStringLiteral("Save")), QStringLiteral("Save"));
        QVERIFY(press(QStringLiteral("Tab"), Qt::Key_Tab));
        QCOMPARE(heardOn(QStringLiteral("Test it")), QStringLiteral("Test it"));
        QVERIFY(press(QStringLiteral("space"), Qt::Key_Space));
        QTRY_COMPARE(s.clicks, 1);
        QCOMPARE(focusName(), QStringLiteral("(the window)"));

        QVERIFY(press(key, qtKey));
        QCOMPARE(focusName(), to);
        QCOMPARE(heardOn(to), to);
        if (typed) QCOMPARE(s.key->text(), QStringLiteral("n"));
        s.test->setEnabled(true);
        QCOMPARE(focusName(), to);
    }

    // A control that goes off for good once it has done its work (a stepper's button at its limit,
    // "Add to my to-dos" once added) hands the keyboard on within its section at once, heard there:
    // nothing will come back to it.
    void offForGoodHandsOn_data() {
        QTest::addColumn<QStringList>("section"); // the section's buttons; the second is pressed
        QTest::addColumn<QString>("to");
        QTest::newRow("a stepper at its limit") << QStringList{"Decrement", "Increment"} << "Decrement";
        QTest::newRow("Add to my to-dos once added")
            << QStringList{"Copy", "Add 2 to my to-dos", "Share"} << "Share";
    }
    void offForGoodHandsOn() {
        QFETCH(QStringList, section);
        QFETCH(QString, to);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Setup"));
        auto *column = new QVBoxLayout(&window);
        auto *before = new QPushButton(QStringLiteral("Before"));
        column->addWidget(before);
        auto *part = new Section;
        auto *row = new QHBoxLayout(part);
        for (const QString &name : section)
            row->addWidget(new QPushButton(name));
        // The second of the section: Increment, Add.
        QPushButton *pressed = part->findChildren<QPushButton *>().at(1);
        ThemeKit::FocusReturn::handsOnWhenDisabled(pressed);
        QObject::connect(pressed, &QPushButton::clicked, pressed, [pressed] { pressed->setEnabled(false); });
        column->addWidget(part);
        column->addWidget(new QPushButton(QStringLiteral("Terms of Service")));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        for (int round = 1; round <= 2; ++round) {
            pressed->setEnabled(true);
            pressed->setFocus(Qt::TabFocusReason);
            QCOMPARE(heardOn(pressed->text()), pressed->text());
            QVERIFY(press(QStringLiteral("space"), Qt::Key_Space));
            QTRY_VERIFY(!pressed->isEnabled());
            QCOMPARE(focusName(), to);
            QCOMPARE(heardOn(to), to);
        }
    }

    // Closed and shown again, a window starts where its first showing did, not where it was left.
    void windowShownAgain_data() {
        QTest::addColumn<bool>("escape"); // else the app hides it
        QTest::addColumn<bool>("withDefault");
        QTest::newRow("closed by Escape") << true << false;
        QTest::newRow("hidden by the app") << false << false;
        QTest::newRow("closed by Escape, with a default button") << true << true;
    }
    void windowShownAgain() {
        QFETCH(bool, escape);
        QFETCH(bool, withDefault);
        Settings s;
        if (withDefault) s.save->setDefault(true);
        const QString first =
            withDefault ? QStringLiteral("Save") : QStringLiteral("Use my Claude API key instead");
        for (int round = 1; round <= 3; ++round) {
            const QString at = QStringLiteral("showing %1").arg(round);
            s.window.show();
            s.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&s.window, HvnTest::deadlineMs()));
            const QString heard = heardOn(first);
            QVERIFY2(heard == first, qPrintable(at + QStringLiteral(": ") + heard +
                                                QStringLiteral(", in Qt ") + focusName()));
            QCOMPARE(focusName(), first);
            // Left on the footer's link.
            s.terms->setFocus(Qt::TabFocusReason);
            QCOMPARE(heardOn(QStringLiteral("Terms of Service")), QStringLiteral("Terms of Service"));
            if (escape)
                QVERIFY(Pointer::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
            else
                s.window.hide();
            QTRY_VERIFY(!s.window.isVisible());
            // Gone from the desktop before it is asked for again, as a window closed by the student is.
            QTRY_VERIFY(QGuiApplication::focusWindow() != s.window.windowHandle());
        }
    }
};

HVN_THEME_TEST_MAIN(TstFocusReturn)
#include "tst_focus_return.moc"
