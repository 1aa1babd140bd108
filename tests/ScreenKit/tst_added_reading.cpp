// Items added or changed by keys in a list where the keyboard isn't, heard over the real
// accessibility bus (at-spi2's bus and registry, Qt's bridge) by a reader in a process of its own:
// a to-do added with Return or marked done, and homework added with Return, is said once, briefly;
// an answer's lines added as to-dos are said together, each by its title.
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/ChatMessage.h"
#include "ScreenKit/Screens/Conversation.h"
#include "ScreenKit/Screens/MessageRow.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/SmallButton.h"
#include "ScreenKit/Screens/TodoList.h"
#include "ScreenKit/Screens/TodoRow.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

class TstAddedReading : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    HvnTest::AtspiReader m_reader;

    // Everything announced up to and including the first text `match` accepts.
    QStringList hearUntil(const QString &text) {
        QStringList heard;
        HvnTest::hearAnnouncement(
            m_reader, [&](const QString &t) { return t == text; }, &heard);
        return heard;
    }
    static void show(QWidget &window) {
        window.resize(560, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
    }
    static void type(QWidget &window, QLineEdit *field, const QString &text) {
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, text);
        QTRY_COMPARE(field->text(), text);
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        Platform::Sandbox::setOn(true);
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        qputenv("GT_DATA_DIR", (m_home.path() + "/glintara").toLocal8Bit());
        qputenv("BQ_DATA_DIR", (m_home.path() + "/bellquill").toLocal8Bit());
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_reader.start());
    }

    void todoAddedAndDone() {
        ScreenKit::Assistant a;
        a.setNotificationsOn(false);
        QWidget window;
        window.setWindowTitle(QStringLiteral("To-dos"));
        auto *column = new QVBoxLayout(&window);
        auto *list = new ScreenKit::TodoList(&a, &window);
        column->addWidget(list);
        show(window);
        HvnTest::announced(m_reader);

        type(window, list->field(), QStringLiteral("Buy milk"));
        QCOMPARE(hearUntil(QStringLiteral("Added Buy milk. 1 to do")),
                 QStringList{"Added Buy milk. 1 to do"});
        type(window, list->field(), QStringLiteral("Call Sam"));
        QCOMPARE(hearUntil(QStringLiteral("Added Call Sam. 2 to do")),
                 QStringList{"Added Call Sam. 2 to do"});

        ScreenKit::TodoRow *milk = nullptr;
        for (ScreenKit::TodoRow *row : list->rows())
            if (row->todo().title == QLatin1String("Buy milk")) milk = row;
        QVERIFY(milk);
        milk->checkButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(milk->checkButton()->hasFocus());
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QCOMPARE(hearUntil(QStringLiteral("Done: Buy milk. 1 to do")),
                 QStringList{"Done: Buy milk. 1 to do"});
        // Nothing else changed, nothing more is said.
        a.setDraft(QStringLiteral("x"));
        QTest::qWait(0);
        QCOMPARE(HvnTest::announced(m_reader), QStringList{});
    }

    // In the panel, where the to-do list is the other tab: the answer's button pressed with Space.
    void todosFromAnswerSaidTogether() {
        ScreenKit::Assistant a;
        a.setNotificationsOn(false);
        using Role = ScreenKit::ChatMessage::Role;
        a.setMessages({{Role::user, QStringLiteral("Make to-dos"), QStringLiteral("Make to-dos")},
                       {Role::assistant, QStringLiteral("- Read chapter 4\n- Essay draft\n- Quiz review"),
                        std::nullopt, true, false, true}});
        QWidget window;
        window.setWindowTitle(QStringLiteral("Glintara"));
        auto *column = new QVBoxLayout(&window);
        auto *panel = new ScreenKit::PanelView(&a, {}, {}, &window);
        column->addWidget(panel);
        show(window);
        QVERIFY(panel->conversation());
        QWidget *add = panel->conversation()->rows().last()->findChild<ScreenKit::SmallButton *>(
            QStringLiteral("addTodos"));
        QVERIFY(add);
        add->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(add->hasFocus());
        const int open = a.openTodos();
        HvnTest::announced(m_reader);
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QTRY_COMPARE(a.openTodos(), open + 3);
        const QString said =
            QStringLiteral("Added Read chapter 4, Essay draft, and Quiz review. %1 to do").arg(open + 3);
        QCOMPARE(hearUntil(said), QStringList{said});
    }

    void homeworkAdded() {
        CalendarKit::CalendarStore store;
        QWidget window;
        window.setWindowTitle(QStringLiteral("Homework"));
        auto *column = new QVBoxLayout(&window);
        auto *add = new CalendarKit::QuickAdd(store, &window);
        column->addWidget(add);
        show(window);
        HvnTest::announced(m_reader);
        type(window, add->field(), QStringLiteral("Essay draft"));
        QStringList heard;
        QVERIFY2(HvnTest::hearAnnouncement(
                     m_reader,
                     [](const QString &t) { return t.startsWith(QLatin1String("Added Essay draft")); },
                     &heard),
                 qPrintable(heard.join(QLatin1String(" | "))));
        QCOMPARE(heard.size(), 1);
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TstAddedReading test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_added_reading.moc"
