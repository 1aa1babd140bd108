// The accounts of the mail settings as a screen reader hears them over the real accessibility bus
// (at-spi2's bus and registry, Qt's bridge), by a reader in a process of its own: the add-account
// sheet's failure is said as it shows, and the keyboard is back on Connect (it went elsewhere while
// Connect was disabled); an account removed by keys is said gone, the keyboard kept on the list.
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/AccountsTab.h"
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
#include <QVBoxLayout>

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

    // Remove pressed with Space (it asks nothing): the account is said gone, and the keyboard goes
    // to Remove of the next account, else of the one before, else to the add button.
    void removalSaidAndKeyboardKept() {
        QTemporaryDir folder;
        Mailroom room{DataFile(folder.path())};
        const QStringList emails{QStringLiteral("ana@gmail.com"), QStringLiteral("sam@yahoo.com"),
                                 QStringLiteral("mia@icloud.com")};
        room.edit([&](AppData &d) {
            for (const QString &email : emails)
                d.accounts.append(Account{QUuid::createUuid(), Provider::gmail, email, QString()});
        });
        QWidget window;
        window.setWindowTitle(QStringLiteral("Inkwren Settings"));
        auto *column = new QVBoxLayout(&window);
        auto *tab = new AccountsTab(room, &window);
        column->addWidget(tab);
        window.resize(640, 520);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));

        const auto removeButton = [&](const QString &email) -> QWidget * {
            for (const QUuid &id : tab->cardIds())
                if (tab->card(id)->email->fullText() == email) return tab->card(id)->remove;
            return nullptr;
        };
        QWidget *first = removeButton(emails.at(1));
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_reader.focusOn(QStringLiteral("Remove sam@yahoo.com")).value("name").toString(),
                 QStringLiteral("Remove sam@yahoo.com"));
        HvnTest::announced(m_reader);
        // Which account each Space removes, and where the keyboard is read after.
        const QList<std::pair<QString, QString>> steps{
            {emails.at(1), QStringLiteral("Remove mia@icloud.com")},
            {emails.at(2), QStringLiteral("Remove ana@gmail.com")},
            {emails.at(0), QStringLiteral("Add personal email…")}};
        for (const auto &[email, then] : steps) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Space);
            const QString said = QStringLiteral("Removed %1.").arg(email);
            QStringList heard;
            QVERIFY2(HvnTest::hearAnnouncement(
                         m_reader, [&](const QString &t) { return t == said; }, &heard),
                     qPrintable(said + QStringLiteral(" not in: ") + heard.join(QLatin1String(" | "))));
            QCOMPARE(heard, QStringList{said});
            const QJsonObject read = m_reader.focusOn(then);
            QVERIFY2(read.value("name").toString() == then,
                     qPrintable(QStringLiteral("after removing %1 the keyboard is on \"%2\"")
                                    .arg(email, read.value("name").toString())));
        }
        QVERIFY(tab->cardIds().isEmpty());
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TstAddAccountReading test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_add_account_reading.moc"
