// Announcements on the real accessibility bus (at-spi2's bus and registry, Qt's bridge), heard by a
// reader in a process of its own: each text goes out once as a notification shown in the window it
// comes from (the same text again goes out again), and the piece that carries it takes no key.
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ThemeKit;

class TstAnnounce : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        Theme::shared().apply();
        QVERIFY(m_reader.start());
    }

    void saidOnceEach() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("To-dos"));
        auto *column = new QVBoxLayout(&window);
        auto *add = new QPushButton(QStringLiteral("Add"), &window);
        auto *clear = new QPushButton(QStringLiteral("Clear"), &window);
        column->addWidget(add);
        column->addWidget(clear);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        add->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(add->hasFocus());
        QTRY_COMPARE(m_reader.ask("focus").value("name").toString(), QStringLiteral("Add"));
        HvnTest::announced(m_reader);

        // Two texts, then the first again: each heard, in turn, whole, on one line.
        const QStringList texts{QStringLiteral("Added Buy milk. 1 to do"), QStringLiteral("Done: Buy milk."),
                                QStringLiteral("Added Buy milk. 1 to do")};
        for (const QString &text : texts) {
            Accessibility::announce(add, text + QStringLiteral("\n"));
            QStringList heard;
            QVERIFY2(HvnTest::hearAnnouncement(
                         m_reader, [&](const QString &t) { return t == text; }, &heard),
                     qPrintable(heard.join(QLatin1String(" | "))));
            QCOMPARE(heard, QStringList{text});
        }
        // Nothing to say is not said.
        Accessibility::announce(add, QStringLiteral("  "));
        Accessibility::announce(nullptr, QStringLiteral("lost"));

        // The keyboard stays where it was and Tab goes round the two buttons only.
        QVERIFY(add->hasFocus());
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        // (Qt's bridge hands a key to the reader's registry before the app gets it.)
        QTRY_VERIFY(clear->hasFocus());
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QTRY_VERIFY(add->hasFocus());
        QCOMPARE(HvnTest::announced(m_reader), QStringList{});

        // Hidden, the window says nothing, nor its last text again as it shows again.
        window.hide();
        Accessibility::announce(add, QStringLiteral("Unseen"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        Accessibility::announce(add, QStringLiteral("Back"));
        QStringList heard;
        QVERIFY(HvnTest::hearAnnouncement(
            m_reader, [](const QString &t) { return t == QLatin1String("Back"); }, &heard));
        QCOMPARE(heard, QStringList{QStringLiteral("Back")});
    }

    void comboBoxChoiceByKeys() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Settings"));
        auto *column = new QVBoxLayout(&window);
        auto *box = new QComboBox(&window);
        box->setAccessibleName(QStringLiteral("Lunch wave"));
        box->addItems({QStringLiteral("A lunch"), QStringLiteral("B lunch"), QStringLiteral("C lunch")});
        column->addWidget(box);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        box->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(m_reader.ask("focus").value("name").toString(), QStringLiteral("Lunch wave"));
        HvnTest::announced(m_reader);

        // Down and Up with the list closed: each new choice heard, once.
        for (const auto &[key, text] : {std::pair{Qt::Key_Down, QStringLiteral("B lunch")},
                                        std::pair{Qt::Key_Down, QStringLiteral("C lunch")},
                                        std::pair{Qt::Key_Up, QStringLiteral("B lunch")}}) {
            QTest::keyClick(window.windowHandle(), key);
            QTRY_COMPARE(box->currentText(), text);
            QStringList heard;
            QVERIFY2(HvnTest::hearAnnouncement(
                         m_reader, [&](const QString &t) { return t == text; }, &heard),
                     qPrintable(heard.join(QLatin1String(" | "))));
            QCOMPARE(heard, QStringList{text});
        }
        // A choice the program makes while the keyboard is elsewhere is not the student's.
        box->clearFocus();
        box->setCurrentIndex(0);
        QCOMPARE(HvnTest::announced(m_reader), QStringList{});
    }
};

HVN_THEME_TEST_MAIN(TstAnnounce)
#include "tst_announce.moc"
