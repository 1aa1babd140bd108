// The add-account sheet's answer to Connect, heard over the real accessibility bus (at-spi2's bus
// and registry, Qt's bridge) by a reader in a process of its own: a failure is said as it shows,
// and the keyboard is back on Connect (it went elsewhere while Connect was disabled).
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace EmailKit;

class TstAddAccountReading : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_reader.start());
    }

    void failureSaidAndKeyboardBack() {
        // Nothing listens where iCloud's mail server is taken to be: a connection that can't be made.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const int port = closed.serverPort();
        closed.close();
        MailRoutes::redirectImap(Provider::icloud, QStringLiteral("127.0.0.1"), port);

        QTemporaryDir folder;
        Mailroom room{DataFile(folder.path())};
        AddAccountView sheet(room);
        sheet.setProvider(Provider::icloud);
        sheet.show();
        sheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet, HvnTest::deadlineMs()));
        sheet.emailField()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(sheet.emailField()->hasFocus());
        QTest::keyClicks(sheet.emailField(), QStringLiteral("sam@icloud.com"));
        QTRY_COMPARE(sheet.emailField()->text(), QStringLiteral("sam@icloud.com"));
        sheet.passwordField()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(sheet.passwordField()->hasFocus());
        QTest::keyClicks(sheet.passwordField(), QStringLiteral("abcd-efgh-ijkl-mnop"));
        QTRY_COMPARE(sheet.passwordField()->text(), QStringLiteral("abcd-efgh-ijkl-mnop"));
        sheet.connectButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(sheet.connectButton()->hasFocus());
        QVERIFY(sheet.connectButton()->isEnabled());
        HvnTest::announced(m_reader);

        QSignalSpy ended(&sheet, &AddAccountView::attemptEnded);
        QTest::keyClick(sheet.windowHandle(), Qt::Key_Space);
        QVERIFY(HvnTest::received(ended));
        QVERIFY(sheet.errorLabel()->isVisible());
        const QString failure = sheet.errorLabel()->fullText();
        QVERIFY(!failure.isEmpty());
        QStringList heard;
        QVERIFY2(HvnTest::hearAnnouncement(
                     m_reader, [&](const QString &t) { return t == failure; }, &heard),
                 qPrintable(failure + QStringLiteral(" not in: ") + heard.join(QLatin1String(" | "))));
        QVERIFY2(sheet.connectButton()->hasFocus(),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName()
                                                        : QStringLiteral("nothing")));
        QJsonObject read;
        QTest::qWaitFor(
            [&] {
                read = m_reader.ask("focus");
                return read.value("name").toString() == QLatin1String("Connect");
            },
            HvnTest::deadlineMs());
        QCOMPARE(read.value("name").toString(), QStringLiteral("Connect"));
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TstAddAccountReading test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_add_account_reading.moc"
