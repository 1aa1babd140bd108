// The app's buttons that go busy while they work, pressed by keys alone and heard over the real
// accessibility bus by a reader in a process of its own: the keyboard stays with the button (no
// other control is said to have it, none changes) and is on it again when the work is done, or has
// failed, the second time as the first. Beside Dovecot, the SMTP
// server, the test keyring and a model server on loopback, under openbox.
#include "EmailKit/Screens/EmailMini.h"
#include "EmailKit/Screens/SortView.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/SummaryTab.h"
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Keychain.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/ClaudeStream.h"
#include "servers/Deadline.h"
#include "servers/FakeHttpServer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

QString nameOf(QWidget *w) {
    QAccessibleInterface *read = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return read ? read->text(QAccessible::Name) : QString();
}

} // namespace

class TstBusyKeys : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;
    Servers m_servers;
    QTemporaryDir m_dirs;
    int m_folder = 0;
    FakeHttpServer m_claude;

    static bool key(const QString &name) { return Pointer::xdotool({QStringLiteral("key"), name}); }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ThemeKit::Theme::shared().apply();
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, m_claude.base());
        m_claude.onRequest([](const FakeHttpServer::Request &) {
            return HvnTest::claudeGreeting(QStringLiteral("Hi there!"), 800);
        });
        QVERIFY(m_reader.start());
    }

    void busyButtonKeepsTheKeyboard_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("Glintara Settings: Test it") << "test it";
        QTest::newRow("Inkwren Settings: Show my summary now") << "summary";
        QTest::newRow("Sort & Clean: Archive, confirmed and refused by the server") << "sort";
        QTest::newRow("the pop-up: Check Now") << "check now";
        QTest::newRow("Add account: Connect, refused by the server") << "connect";
    }
    void busyButtonKeepsTheKeyboard() {
        QFETCH(QString, what);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        QAbstractButton *button = nullptr;
        QWidget *top = &window;
        std::function<bool()> done; // the work of the last press is over
        std::unique_ptr<Mailroom> store;
        std::unique_ptr<ScreenKit::Assistant> assistant;
        std::unique_ptr<AddAccountView> sheet; // gone before its store
        SortView *sort = nullptr;
        std::function<void()> refuse;
        int presses = 0;
        if (what == QLatin1String("test it")) {
            window.setWindowTitle(QStringLiteral("Glintara Settings"));
            assistant = std::make_unique<ScreenKit::Assistant>();
            ScreenKit::Settings s = assistant->data().settings;
            s.welcomed = true;
            s.useClaude = true;
            assistant->setSettings(s);
            // The key stored: the view reads it as it shows.
            awaitTask(ScreenKit::Keychain::setAsync(QStringLiteral("sk-ant-test-1"),
                                                    ScreenKit::Keychain::claudeKeyAccount));
            auto *view = new ScreenKit::SettingsView(assistant.get());
            column->addWidget(view);
            button = view->testButton();
            auto *tested = new QSignalSpy(view, &ScreenKit::SettingsView::tested);
            tested->setParent(view);
            done = [tested, &presses] { return tested->size() == presses; };
            window.resize(ScreenKit::SettingsView::width, ScreenKit::SettingsView::height);
        } else if (what == QLatin1String("summary")) {
            window.setWindowTitle(QStringLiteral("Inkwren Settings"));
            store =
                storeWith(m_dirs.filePath(QString::number(++m_folder)), {m_servers.fresh(Provider::yahoo)});
            auto *tab = new SummaryTab(*store);
            column->addWidget(tab);
            button = tab->runButton();
            auto *runs = new int(0);
            Mailroom *room = store.get();
            connect(room, &Mailroom::busyChanged, tab, [room, runs] {
                if (!room->busy()) ++*runs;
            });
            connect(tab, &QObject::destroyed, [runs] { delete runs; });
            done = [runs, &presses] { return *runs == presses; };
        } else if (what == QLatin1String("check now")) {
            window.setWindowTitle(QStringLiteral("Halvenor menu"));
            store =
                storeWith(m_dirs.filePath(QString::number(++m_folder)), {m_servers.fresh(Provider::yahoo)});
            Mailroom *room = store.get();
            EmailMini::Actions actions;
            actions.checkNow = [room] { QCoro::Task<> run = room->runSummary(true); };
            auto *mini = new EmailMini(*store, actions);
            column->addWidget(mini);
            button = mini->checkNowButton();
            auto *runs = new int(0);
            connect(room, &Mailroom::busyChanged, mini, [room, runs] {
                if (!room->busy()) ++*runs;
            });
            connect(mini, &QObject::destroyed, [runs] { delete runs; });
            done = [runs, &presses] { return *runs == presses; };
        } else if (what == QLatin1String("connect")) {
            User u = m_servers.fresh(Provider::yahoo);
            store = storeWith(m_dirs.filePath(QString::number(++m_folder)), {});
            sheet = std::make_unique<AddAccountView>(*store);
            top = sheet.get();
            sheet->setProvider(Provider::yahoo);
            sheet->emailField()->setText(u.account.email);
            sheet->passwordField()->setText(QStringLiteral("not-the-password"));
            button = sheet->connectButton();
            auto *ended = new QSignalSpy(sheet.get(), &AddAccountView::attemptEnded);
            ended->setParent(sheet.get());
            done = [ended, &presses] { return ended->size() == presses; };
        } else {
            const User u = Servers::gmail();
            Servers::clear(u);
            Servers::seed(
                u,
                {Mail{QStringLiteral("Big sale"), 60, QStringLiteral("Shoe Store <deals@shop.example.org>"),
                      QStringLiteral("Shoes!"), true}},
                QDateTime::currentDateTime());
            // Once the list is read, the account loses its all-mail folder: the archive is refused.
            refuse = [u] {
                onWorker([&] {
                    IMAP imap(u.account, u.secret());
                    try {
                        imap.command(QStringLiteral("DELETE \"[Gmail]/All Mail\""));
                    } catch (const MailError &) {
                    }
                    imap.logout();
                });
            };
            store = storeWith(m_dirs.filePath(QString::number(++m_folder)), {u});
            window.setWindowTitle(QStringLiteral("Sort & Clean Inbox"));
            sort = new SortView(*store, {});
            column->addWidget(sort);
            column->addWidget(new ThemeKit::HVNFooterBar(&window));
            button = sort->archiveButton();
            QSignalSpy *ended = new QSignalSpy(sort, &SortView::moveEnded);
            ended->setParent(sort);
            done = [ended, &presses] { return ended->size() == presses; };
            window.resize(620, 560);
        }
        top->show();
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top, HvnTest::deadlineMs()));
        if (sort) {
            QTRY_VERIFY_WITH_TIMEOUT(sort->isLoaded(), HvnTest::deadlineMs(60000));
            QVERIFY2(sort->selectedCount() == 1, qPrintable(QStringLiteral("%1 rows, %2 selected: %3")
                                                                .arg(sort->rows().size())
                                                                .arg(sort->selectedCount())
                                                                .arg(sort->loadProblem()->fullText())));
        }
        QTRY_VERIFY(button->isEnabled());
        if (refuse) refuse();
        const QString name = nameOf(button);
        // The window's other controls, and what each switch or box holds.
        QStringList others;
        QList<std::pair<QPointer<QAbstractButton>, bool>> checks;
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (w == button || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(top)) continue;
            if (!nameOf(w).isEmpty() && nameOf(w) != name) others << nameOf(w);
            if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
                checks.append({b, b->isChecked()});
        }

        for (int round = 1; round <= 2; ++round) {
            const QString at = QStringLiteral("round %1").arg(round);
            button->setFocus(Qt::TabFocusReason);
            QCOMPARE(m_reader.focusOn(name).value("name").toString(), name);
            HvnTest::announced(m_reader);
            ++presses;
            QVERIFY(key(QStringLiteral("space")));
            if (sort) {
                // The question: Return answers its Archive.
                QTRY_VERIFY(window.findChild<QMessageBox *>() &&
                            window.findChild<QMessageBox *>()->isActiveWindow());
                QVERIFY(key(QStringLiteral("Return")));
                QTRY_VERIFY(!window.findChild<QMessageBox *>());
            } else {
                QTRY_VERIFY2(!button->isEnabled() || done(), qPrintable(at));
            }
            QTRY_VERIFY_WITH_TIMEOUT(done(), HvnTest::deadlineMs(30000));
            QTRY_VERIFY(button->isEnabled());
            if (sort) QVERIFY2(sort->error().has_value(), qPrintable(at));
            QVERIFY(QTest::qWaitForWindowActive(top, HvnTest::deadlineMs()));

            QCOMPARE(m_reader.focusOn(name).value("name").toString(), name);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
            QStringList focused;
            HvnTest::announced(m_reader, &focused);
            for (const QString &other : std::as_const(others))
                QVERIFY2(!focused.contains(other),
                         qPrintable(at + QStringLiteral(": ") + focused.join(QStringLiteral(" > "))));
            for (const auto &[b, was] : std::as_const(checks))
                QVERIFY2(!b || b->isChecked() == was, qPrintable(at + QStringLiteral(": ") + nameOf(b)));
        }
        QCOMPARE(presses, 2);
    }
};

int main(int argc, char **argv) {
    QTemporaryDir root;
    qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toUtf8());
    qputenv("GT_DATA_DIR", (root.path() + QStringLiteral("/glintara")).toUtf8());
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TstBusyKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_busy_keys.moc"
