// The mail settings window against the real servers: the accounts tab and the add sheet with
// Dovecot, the SMTP server and the test keyring; the AI tab's key in the keyring and its test
// against a loopback Claude server; the on-device status against a loopback model server; the
// summary and general tabs on the store.
#include "AccessibleNames.h"
#include "EmailKit/App/LoginItem.h"
#include "EmailKit/Brain/AppleBrain.h"
#include "EmailKit/SettingsView/AITab.h"
#include "EmailKit/SettingsView/AccountsTab.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/Block.h"
#include "EmailKit/SettingsView/GeneralTab.h"
#include "EmailKit/SettingsView/IconText.h"
#include "EmailKit/SettingsView/SettingsView.h"
#include "EmailKit/SettingsView/SummaryTab.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "Platform/ModelHttp.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"
#include "servers/FakeHttpServer.h"
#include "servers/TestCertificates.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimeEdit>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

QByteArray claudeAnswer(const QByteArray &json) {
    const QJsonObject block{{"type", "text"}, {"text", QString::fromUtf8(json)}};
    return QJsonDocument(QJsonObject{{"id", "msg_01"},
                                     {"type", "message"},
                                     {"role", "assistant"},
                                     {"content", QJsonArray{block}},
                                     {"stop_reason", "end_turn"}})
        .toJson(QJsonDocument::Compact);
}

QStringList rowTexts(const AccountsTab::Card *card) {
    QStringList out;
    for (IconText *row : card->rows)
        out << row->symbol() + QLatin1Char(' ') + row->text();
    return out;
}

} // namespace

// What the window last had a screen reader told (the unseen notification the app shows for it).
static QString announcedIn(QWidget *w) {
    for (QWidget *child : w->window()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->property("hvnAnnouncer").toBool() && child->isVisible()) return child->accessibleName();
    return {};
}

class TstMailSettings : public QObject {
    Q_OBJECT
    Servers m_servers;
    QTemporaryDir m_dirs, m_certs;
    int m_folder = 0;
    QString folder() { return m_dirs.filePath(QString::number(++m_folder)); }
    QList<QUrl> m_opened;

private slots:
    void initTestCase() {
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
        const QList<QSslCertificate> ca = makeTestCertificates(m_certs.path());
        QVERIFY(!ca.isEmpty());
        Platform::ModelHttp::addCaCertificates(ca);
        AddAccountView::openPage() = [this](const QUrl &url) { m_opened.append(url); };
    }

    void windowOpensOnAccounts() {
        Mailroom store{DataFile(folder())};
        SettingsView view(store);
        QCOMPARE(view.sizeHint(), QSize(640, 520));
        QCOMPARE(view.tabs()->count(), 4);
        QCOMPARE(view.tabs()->currentIndex(), 0);
        QStringList labels;
        for (int i = 0; i < 4; ++i)
            labels << view.tabs()->tabText(i);
        QCOMPARE(labels, (QStringList{"Accounts", "Daily Summary", "AI", "General"}));
    }

    void accountsListAndTest() {
        const User sam = Servers::sam(Provider::yahoo);
        const User ana{Account{QUuid::createUuid(), Provider::yahoo, QStringLiteral("ana@example.com"), {}},
                       QStringLiteral("not-her-password")};
        // Stored before school addresses were refused: still listed, marked, testable.
        const User school{
            Account{QUuid::createUuid(), Provider::icloud, QStringLiteral("kid@tarrowbyschools.org"), {}},
            QStringLiteral("whatever1")};
        Mailroom store{DataFile(folder())};
        AccountsTab tab(store);
        QCOMPARE(tab.block()->title(), QStringLiteral("Your personal email"));
        QVERIFY(tab.block()->note()->startsWith(QStringLiteral("Add your personal email to get started")));
        QVERIFY(tab.notice()->text().contains(QStringLiteral("@tarrowbyschools.org")));
        QVERIFY(tab.notice()->label()->text().startsWith(QStringLiteral("<b>Personal accounts only.</b>")));
        QVERIFY(tab.cardIds().isEmpty());
        QCOMPARE(tab.addButton()->text(), QStringLiteral("Add personal email…"));

        store.edit([&](AppData &d) { d.accounts = {sam.account, ana.account, school.account}; });
        for (const User &u : {sam, ana})
            storePassword(u);
        QCOMPARE(tab.block()->note(),
                 QStringLiteral("Inkwren checks these accounts for your daily summary."));
        QCOMPARE(tab.cardIds(), (QList<QUuid>{sam.account.id, ana.account.id, school.account.id}));
        QCOMPARE(tab.card(sam.account.id)->provider->fullText(), QStringLiteral("Yahoo"));
        QVERIFY(tab.card(sam.account.id)->problem->isHidden());
        QVERIFY(!tab.card(school.account.id)->problem->isHidden());
        QVERIFY(tab.card(school.account.id)->problem->text().startsWith(QStringLiteral("Not checked: ")));

        // A good account: three green rows, no hint.
        QSignalSpy tested(&tab, &AccountsTab::tested);
        tab.card(sam.account.id)->test->click();
        QCOMPARE(tab.card(sam.account.id)->test->text(), QStringLiteral("Testing…"));
        for (const QUuid &id : tab.cardIds())
            QVERIFY(!tab.card(id)->test->isEnabled());
        QVERIFY(HvnTest::received(tested, 1));
        QCOMPARE(tab.card(sam.account.id)->test->text(), QStringLiteral("Test access"));
        QVERIFY(tab.card(ana.account.id)->test->isEnabled());
        const QStringList good = rowTexts(tab.card(sam.account.id));
        QCOMPARE(good.size(), 3);
        for (const QString &row : good)
            QVERIFY2(row.startsWith(QStringLiteral("checkmark.circle.fill ")), qPrintable(row));
        QVERIFY(tab.card(sam.account.id)->hint->isHidden());

        // A wrong password: a red row and the fix hint; the other card's rows stay.
        tab.card(ana.account.id)->test->click();
        QVERIFY(tab.card(ana.account.id)->rows.isEmpty());
        QCOMPARE(rowTexts(tab.card(sam.account.id)), good);
        QVERIFY(HvnTest::received(tested, 2));
        const QStringList bad = rowTexts(tab.card(ana.account.id));
        QVERIFY(bad.contains(QStringLiteral("xmark.circle.fill Can’t read your inbox: ") +
                             MailError::auth(QStringLiteral("Yahoo")).description()));
        QVERIFY(!tab.card(ana.account.id)->hint->isHidden());
        // The keyring's own prompt has an Unlock button, no Always Allow.
        QCOMPARE(tab.card(ana.account.id)->hint->fullText(),
                 QStringLiteral("Fix: remove this account and add it again with a new app password. If your "
                                "computer asked about the keyring, type your computer password and click "
                                "Unlock."));

        // A second test clears the old rows at once.
        tab.card(sam.account.id)->test->click();
        QVERIFY(tab.card(sam.account.id)->rows.isEmpty());
        QVERIFY(HvnTest::received(tested, 3));

        // Remove: no question, rows gone, the keyring items too.
        tab.card(ana.account.id)->remove->click();
        QVERIFY(!tab.results().contains(ana.account.id));
        QTRY_COMPARE(tab.cardIds(), (QList<QUuid>{sam.account.id, school.account.id}));
        QTRY_COMPARE(keychainItem(ana.account.keychainKey()), std::nullopt);
    }

    void addSheetChecks_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << ""
                               << "" << false << false;
        QTest::newRow("no @") << "kid.tarrowbyschools.org"
                              << "12345678" << false << false;
        QTest::newRow("school") << "kid@tarrowbyschools.org"
                                << "12345678" << true << false;
        QTest::newRow("work Google account") << "sam@example.com"
                                             << "12345678" << true << false;
        QTest::newRow("seven") << "ana.learner@gmail.com"
                               << "1234567" << false << false;
        QTest::newRow("eight") << "ana.learner@gmail.com"
                               << "12345678" << false << true;
        QTest::newRow("spaces count") << "ana.learner@gmail.com"
                                      << "abcd efg" << false << true;
    }
    void addSheetChecks() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, warning);
        QFETCH(bool, enabled);
        Mailroom store{DataFile(folder())};
        AddAccountView sheet(store);
        QCOMPARE(sheet.size(), QSize(500, 520));
        QVERIFY(sheet.provider() == Provider::gmail);
        QCOMPARE(sheet.picker()->current(), int(Provider::gmail));
        QVERIFY(!sheet.connectButton()->isEnabled());
        sheet.emailField()->setText(email);
        sheet.passwordField()->setText(password);
        QCOMPARE(!sheet.warning()->isHidden(), warning);
        QCOMPARE(sheet.connectButton()->isEnabled(), enabled);
        QVERIFY(sheet.errorLabel()->isHidden());
        // Return answers Connect only while it is enabled.
        if (!enabled) {
            QTest::keyClick(&sheet, Qt::Key_Return);
            QVERIFY(!sheet.isWorking());
            QVERIFY(sheet.result() != QDialog::Accepted);
        }
    }

    void addSheetProviders() {
        Mailroom store{DataFile(folder())};
        AddAccountView sheet(store);
        QCOMPARE(sheet.stepsBox()->title(), QStringLiteral("How to make an app password"));
        QVERIFY(sheet.stepsText()->fullText().startsWith(
            QStringLiteral("1. Turn on 2-Step Verification at myaccount.google.com/security\n")));
        QCOMPARE(sheet.pageButton()->text(), QStringLiteral("Open the Gmail app password page"));
        m_opened.clear();
        sheet.pageButton()->click();
        QCOMPARE(m_opened, (QList<QUrl>{*appPasswordURL(Provider::gmail)}));
        sheet.setProvider(Provider::yahoo);
        QCOMPARE(sheet.stepsText()->fullText().section(QLatin1Char('\n'), 1, 1),
                 QStringLiteral("2. Click Generate app password"));
        sheet.helpLink()->click();
        QCOMPARE(m_opened.last(), helpURL(Provider::yahoo));

        sheet.emailField()->setText(QStringLiteral("sam@example.com"));
        sheet.setProvider(Provider::outlook);
        QVERIFY(sheet.emailField()->isHidden() || !sheet.emailField()->isVisibleTo(&sheet));
        QVERIFY(!sheet.connectButton()->isVisibleTo(&sheet));
        QVERIFY(sheet.outlookSection()->isVisibleTo(&sheet));
        QCOMPARE(sheet.outlookSoon()->fullText(),
                 QStringLiteral("Outlook sign-in is coming in a future update."));
        QVERIFY(!sheet.microsoftButton()->isEnabled());
        sheet.setProvider(Provider::icloud);
        QCOMPARE(sheet.emailField()->text(), QStringLiteral("sam@example.com"));
        QVERIFY(sheet.connectButton()->isVisibleTo(&sheet));
    }

    void addSheetConnects() {
        const User sam = Servers::sam(Provider::yahoo);
        Mailroom store{DataFile(folder())};
        AccountsTab tab(store);
        tab.show();
        tab.addButton()->click();
        AddAccountView *sheet = tab.addSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        sheet->setProvider(Provider::yahoo);
        sheet->emailField()->setText(QStringLiteral("sam@example.com"));
        sheet->passwordField()->setText(QStringLiteral("wrong-password"));
        QSignalSpy ended(sheet, &AddAccountView::attemptEnded);
        sheet->connectButton()->click();
        QCOMPARE(sheet->connectButton()->text(), QStringLiteral("Connecting…"));
        QVERIFY(!sheet->connectButton()->isEnabled());
        // A second press while it runs starts nothing.
        sheet->connectButton()->click();
        QVERIFY(HvnTest::received(ended, 1));
        QCOMPARE(ended.size(), 1);
        QVERIFY(!sheet->isWorking());
        QVERIFY(!sheet->errorLabel()->isHidden());
        QCOMPARE(sheet->errorLabel()->fullText(), MailError::auth(QStringLiteral("Yahoo")).description());
        QCOMPARE(sheet->emailField()->text(), QStringLiteral("sam@example.com"));
        QVERIFY(store.data().accounts.isEmpty());

        // Right password: the sheet closes and the card appears.
        sheet->passwordField()->setText(sam.password);
        QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
        QVERIFY(sheet->isWorking());
        QVERIFY(sheet->errorLabel()->isHidden());
        QVERIFY(HvnTest::received(ended, 2));
        QTRY_VERIFY(!tab.addSheet());
        QCOMPARE(store.data().accounts.size(), 1);
        QCOMPARE(tab.cardIds(), (QList<QUuid>{store.data().accounts.first().id}));
        QCOMPARE(tab.card(tab.cardIds().first())->email->fullText(), QStringLiteral("sam@example.com"));

        // The password stops working; the test says so, and the student adds the address again as
        // the hint says: the account stays the same one, its stale rows and hint go, a new test passes.
        const Account added = store.data().accounts.first();
        awaitTask(Keychain::setAsync(QStringLiteral("expired-password"), added.keychainKey()));
        QSignalSpy tested(&tab, &AccountsTab::tested);
        tab.card(added.id)->test->click();
        QVERIFY(HvnTest::received(tested, 1));
        QVERIFY(!tab.card(added.id)->hint->isHidden());
        tab.addButton()->click();
        sheet = tab.addSheet();
        QVERIFY(sheet);
        sheet->setProvider(Provider::yahoo);
        QTest::keyClicks(sheet->emailField(), QStringLiteral("Sam@Example.com"));
        QTest::keyClicks(sheet->passwordField(), sam.password);
        QSignalSpy again(sheet, &AddAccountView::attemptEnded);
        QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
        QVERIFY(HvnTest::received(again, 1));
        QTRY_VERIFY(!tab.addSheet());
        QCOMPARE(store.data().accounts, QList<Account>{added});
        QVERIFY(tab.card(added.id)->rows.isEmpty());
        QVERIFY(tab.card(added.id)->hint->isHidden());
        tab.card(added.id)->test->click();
        QVERIFY(HvnTest::received(tested, 2));
        QVERIFY(tab.card(added.id)->hint->isHidden());
        QCOMPARE(rowTexts(tab.card(added.id)).size(), 3);

        // Escape closes a new sheet, which starts over.
        tab.addButton()->click();
        sheet = tab.addSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->provider() == Provider::gmail);
        QVERIFY(sheet->emailField()->text().isEmpty());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!tab.addSheet());

        // So does Ctrl+W, as in every window of the app.
        ThemeKit::Theme::shared().apply(); // as the app hears it
        tab.addButton()->click();
        sheet = tab.addSheet();
        QVERIFY(sheet);
        QTest::keyClick(sheet, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!tab.addSheet());
    }

    // An iCloud account added by keyboard alone: Space on "Add", Tab to the provider picker (one
    // stop, on the provider chosen), Right to iCloud Mail, Tab to the fields, Return.
    void addSheetByKeyboard() {
        const User sam = Servers::sam(Provider::icloud);
        ThemeKit::Theme::shared().apply(); // as the app hears it
        Mailroom store{DataFile(folder())};
        AccountsTab tab(store);
        tab.show();
        tab.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tab, HvnTest::deadlineMs()));
        auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QWidget *at =
                QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            QTest::keyClick(at, Qt::Key(key), mods);
        };
        // Tab until the keyboard is on `done`, at most once round the window.
        auto tabTo = [&](const std::function<bool(QWidget *)> &done) {
            QList<QWidget *> seen;
            while (!done(QApplication::focusWidget())) {
                if (seen.contains(QApplication::focusWidget())) return false;
                seen << QApplication::focusWidget();
                press(Qt::Key_Tab);
            }
            return true;
        };
        QVERIFY(tabTo([&](QWidget *w) { return w == tab.addButton(); }));
        press(Qt::Key_Space);
        QTRY_VERIFY(tab.addSheet());
        AddAccountView *sheet = tab.addSheet();
        QTRY_COMPARE(QApplication::activeWindow(), sheet);
        QWidget *picker = nullptr;
        QVERIFY(tabTo([&](QWidget *w) {
            picker = w ? qobject_cast<ThemeKit::SegmentedPicker *>(w->parentWidget()) : nullptr;
            return picker != nullptr;
        }));
        QCOMPARE(qobject_cast<QAbstractButton *>(QApplication::focusWidget())->text(),
                 QStringLiteral("Gmail"));
        QCOMPARE(QAccessible::queryAccessibleInterface(picker)->text(QAccessible::Name),
                 QStringLiteral("Email provider"));
        QCOMPARE(QAccessible::queryAccessibleInterface(QApplication::focusWidget())->role(),
                 QAccessible::RadioButton);
        press(Qt::Key_Right);
        QVERIFY(sheet->provider() == Provider::icloud);
        QCOMPARE(qobject_cast<QAbstractButton *>(QApplication::focusWidget())->text(),
                 QStringLiteral("iCloud Mail"));
        QVERIFY(tabTo([&](QWidget *w) { return w == sheet->emailField(); }));
        QTest::keyClicks(sheet->emailField(), sam.account.email);
        QVERIFY(tabTo([&](QWidget *w) { return w == sheet->passwordField(); }));
        QTest::keyClicks(sheet->passwordField(), sam.password);
        QSignalSpy ended(sheet, &AddAccountView::attemptEnded);
        press(Qt::Key_Return);
        QVERIFY(HvnTest::received(ended, 1));
        QTRY_VERIFY(!tab.addSheet());
        QCOMPARE(store.data().accounts.size(), 1);
        QVERIFY(store.data().accounts.first().provider == Provider::icloud);
    }

    void aiTabKeyAndTest() {
        FakeHttpServer claude(m_certs.path());
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, claude.base());
        QByteArray acceptedKey = "sk-ant-good";
        claude.onRequest([&](const FakeHttpServer::Request &r) {
            if (r.headers.value("x-api-key") != acceptedKey)
                return FakeHttpServer::answer(
                    401,
                    R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})");
            return FakeHttpServer::answer(
                200,
                claudeAnswer(
                    R"({"summary":"s","category":"other","important":false,"needs_reply":false,"replies":[]})"));
        });
        awaitTask(Keychain::setAsync(QStringLiteral("sk-ant-stored"), AITab::keyAccount));
        Mailroom store{DataFile(folder())};
        AITab tab(store);
        tab.show();
        // The tab reads the keyring as it is made; an answer that is there before the read awaits it
        // is taken at once, inside the constructor, before any spy could hear it: wait for the key.
        QTRY_COMPARE_WITH_TIMEOUT(tab.keyField()->text(), QStringLiteral("sk-ant-stored"),
                                  HvnTest::deadlineMs());
        QCOMPARE(tab.keyField()->echoMode(), QLineEdit::Password);
        QVERIFY(tab.keyRow()->isHidden());

        tab.claudeToggle()->click();
        QVERIFY(store.data().settings.useClaude);
        QVERIFY(!tab.keyRow()->isHidden());
        QVERIFY(tab.resultLabel()->isHidden());

        // A pasted key with a line break: stored trimmed, and it works.
        tab.keyField()->setText(QStringLiteral("  sk-ant-good\n"));
        QSignalSpy ended(&tab, &AITab::testEnded);
        tab.testButton()->click();
        QCOMPARE(tab.testResult(), QStringLiteral("Testing…"));
        QVERIFY(HvnTest::received(ended, 1));
        QCOMPARE(tab.testResult(), QStringLiteral("Works! Claude will write your replies."));
        QCOMPARE(announcedIn(&tab), tab.testResult());
        QCOMPARE(tab.resultLabel()->color().resolve(&tab), ThemeKit::SystemColor::green().resolve(&tab));
        QCOMPARE(keychainItem(AITab::keyAccount), QStringLiteral("sk-ant-good"));
        QCOMPARE(tab.keyField()->text(), QStringLiteral("  sk-ant-good\n"));

        // A refused key: the back end's sentence, in red.
        tab.keyField()->setText(QStringLiteral("sk-ant-bad"));
        tab.testButton()->click();
        QVERIFY(HvnTest::received(ended, 2));
        QCOMPARE(tab.testResult(),
                 MailError::notSetUp(
                     QStringLiteral("Claude didn’t accept your API key. Check it in Settings → AI."))
                     .description());
        QCOMPARE(announcedIn(&tab), tab.testResult());
        QCOMPARE(tab.resultLabel()->color().resolve(&tab), ThemeKit::SystemColor::red().resolve(&tab));

        // Two presses: only the later one writes the line.
        tab.keyField()->setText(QStringLiteral("sk-ant-bad"));
        tab.testButton()->click();
        tab.keyField()->setText(QStringLiteral("sk-ant-good"));
        tab.testButton()->click();
        QVERIFY(HvnTest::received(ended, 4));
        QCOMPARE(tab.testResult(), QStringLiteral("Works! Claude will write your replies."));

        // Return stores, trimmed too, without testing.
        const int requests = int(claude.requests.size());
        tab.keyField()->setText(QStringLiteral("sk-ant-typed \r\n"));
        QSignalSpy stored(&tab, &AITab::keyStored);
        QTest::keyClick(tab.keyField(), Qt::Key_Return);
        QVERIFY(HvnTest::received(stored));
        QCOMPARE(keychainItem(AITab::keyAccount), QStringLiteral("sk-ant-typed"));
        QCOMPARE(claude.requests.size(), requests);

        // Off hides the row and the line but keeps them.
        tab.claudeToggle()->click();
        QVERIFY(!store.data().settings.useClaude);
        QVERIFY(tab.keyRow()->isHidden());
        QVERIFY(tab.resultLabel()->isHidden());
        tab.claudeToggle()->click();
        QVERIFY(!tab.resultLabel()->isHidden());
        awaitTask(Keychain::removeAsync(AITab::keyAccount));
    }

    void aiTabOnDeviceStatus() {
        FakeHttpServer model;
        bool up = true;
        model.onRequest([&](const FakeHttpServer::Request &) {
            return up ? FakeHttpServer::answer(
                            200,
                            R"({"object":"list","data":[{"id":"qwen-tiny","object":"model","owned_by":"x"}]})")
                      : FakeHttpServer::answer(503, R"({"error":{"code":503,"message":"Loading model"}})");
        });
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, model.base());
        Mailroom store{DataFile(folder())};
        AITab tab(store);
        QSignalSpy probed(&tab, &AITab::probed);
        tab.probeOnDevice();
        QVERIFY(HvnTest::received(probed, 1));
        QCOMPARE(tab.onDeviceStatus()->text(), QStringLiteral("On-device AI is ready"));
        QCOMPARE(tab.onDeviceStatus()->symbol(), QStringLiteral("checkmark.circle.fill"));
        QVERIFY(tab.onDeviceHint()->isHidden());
        up = false;
        tab.probeOnDevice();
        QVERIFY(HvnTest::received(probed, 2));
        // The address it tried, so the student knows which server to start.
        // The address is kept whole by a word joiner, which nobody sees.
        QCOMPARE(tab.onDeviceStatus()->text().remove(QChar(0x2060)),
                 QStringLiteral("On-device AI is still downloading. Try again in a "
                                "little while. Tried the local model server at ") +
                     model.base() + QStringLiteral("."));
        QCOMPARE(tab.onDeviceStatus()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
        QVERIFY(!tab.onDeviceHint()->isHidden());
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:1"));
    }

    void summaryTime_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QTime>("time");
        QTest::newRow("default") << 930 << QTime(15, 30);
        QTest::newRow("midnight") << 0 << QTime(0, 0);
        QTest::newRow("morning") << 425 << QTime(7, 5);
        QTest::newRow("last minute") << 1439 << QTime(23, 59);
    }
    void summaryTime() {
        QFETCH(int, minutes);
        QFETCH(QTime, time);
        QCOMPARE(SummaryTab::shownTime(minutes), time);
        QCOMPARE(SummaryTab::storedMinutes(time), minutes);
        Mailroom store{DataFile(folder())};
        SummaryTab tab(store);
        tab.timePicker()->setTime(time);
        QCOMPARE(store.data().settings.summaryMinutes, minutes);
    }

    void summaryTab() {
        Mailroom store{DataFile(folder())};
        store.edit([](AppData &d) { d.settings.summaryMinutes = 5000; });
        SummaryTab tab(store);
        // Out of the day: the picker shows a time, the stored value stays.
        QCOMPARE(store.data().settings.summaryMinutes, 5000);
        QVERIFY(!tab.runButton()->isEnabled());

        tab.nameField()->setText(QString());
        QTest::keyClicks(tab.nameField(), QStringLiteral(" Ana "));
        QCOMPARE(store.data().settings.signName, QStringLiteral(" Ana "));

        QCOMPARE(tab.tonePicker()->currentText(), QStringLiteral("Friendly"));
        tab.tonePicker()->setCurrentIndex(2);
        emit tab.tonePicker()->activated(2);
        QCOMPARE(store.data().settings.tone, QStringLiteral("short and simple"));
        store.edit([](AppData &d) { d.settings.tone = QStringLiteral("pirate"); });
        QCOMPARE(tab.tonePicker()->currentIndex(), -1);
        QCOMPARE(store.data().settings.tone, QStringLiteral("pirate"));

        const User school{
            Account{QUuid::createUuid(), Provider::icloud, QStringLiteral("kid@tarrowbyschools.org"), {}},
            {}};
        store.edit([&](AppData &d) { d.accounts = {school.account}; });
        QVERIFY(tab.runButton()->isEnabled());
        store.setBusy(QStringLiteral("Checking your email…"));
        QVERIFY(!tab.runButton()->isEnabled());
        store.setBusy(std::nullopt);
        QVERIFY(tab.runButton()->isEnabled());
        bool shown = false;
        store.setShowCard([&] { shown = true; });
        tab.runButton()->click();
        QTRY_VERIFY(shown);
        QCOMPARE(store.problem(), Mailroom::notPersonalText);
    }

    void generalTab() {
        GeneralTab tab(false, QStringLiteral("refused"));
        QVERIFY(!tab.loginToggle()->isChecked());
        QCOMPARE(tab.loginErrorLabel()->fullText(), QStringLiteral("refused"));
        QCOMPARE(tab.helpLink()->text(), QStringLiteral("Instructions on halvenor.app"));
        m_opened.clear();
        tab.helpLink()->click();
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://halvenor.app/inkwren#how-to-use"))}));
        QCOMPARE(tab.caption()->fullText(), QStringLiteral("Inkwren · halvenor.app"));

        // In the test's own home: the switch follows the real autostart entry.
        tab.loginToggle()->click();
        QVERIFY(LoginItem::isOn());
        QVERIFY(tab.loginToggle()->isChecked());
        QVERIFY(tab.loginErrorLabel()->isHidden());
        tab.loginToggle()->click();
        QVERIFY(!LoginItem::isOn());
        QVERIFY(!tab.loginToggle()->isChecked());
    }

    // On each tab of the window, with no account and with three, and in the add sheet for each
    // provider, a screen reader tells every control apart and hears which tab is selected; a
    // picker beside its label reads by the label, its choice as the value.
    void readByScreenReader_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("accounts");
        QTest::newRow("accounts, none") << "Accounts" << false;
        QTest::newRow("accounts, three") << "Accounts" << true;
        QTest::newRow("daily summary") << "Daily Summary" << true;
        QTest::newRow("AI") << "AI" << true;
        QTest::newRow("general") << "General" << true;
        for (Provider p : {Provider::gmail, Provider::icloud, Provider::yahoo, Provider::outlook})
            QTest::newRow(qPrintable("add " + label(p))) << "add " + label(p) << false;
    }
    void readByScreenReader() {
        QFETCH(QString, tab);
        QFETCH(bool, accounts);
        ThemeKit::Theme::shared().apply(); // as the app hears it
        Mailroom store{DataFile(folder())};
        if (accounts)
            store.edit([](AppData &d) {
                for (const QString &email : {"sam@example.com", "ana@example.com", "kid@tarrowbyschools.org"})
                    d.accounts.append(Account{QUuid::createUuid(), Provider::yahoo, email, {}});
            });
        std::unique_ptr<QWidget> root;
        if (tab.startsWith(QLatin1String("add "))) {
            auto *sheet = new AddAccountView(store);
            for (Provider p : {Provider::gmail, Provider::icloud, Provider::yahoo, Provider::outlook})
                if (tab == "add " + label(p)) sheet->setProvider(p);
            root.reset(sheet);
        } else {
            auto *view = new SettingsView(store);
            for (int i = 0; i < view->tabs()->count(); ++i)
                if (view->tabs()->tabText(i) == tab) view->tabs()->setCurrentIndex(i);
            QCOMPARE(view->tabs()->tabText(view->tabs()->currentIndex()), tab);
            root.reset(view);
        }
        root->show();
        QCoreApplication::processEvents();
        const QStringList faults = AccessibleNames::faults(root.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(!AccessibleNames::controls(root.get()).isEmpty());
        if (!tab.startsWith(QLatin1String("add ")))
            QCOMPARE(AccessibleNames::selectedTabs(root.get()), QStringList{tab});
        if (tab == QLatin1String("Daily Summary")) {
            QComboBox *tone = root->findChild<SummaryTab *>()->tonePicker();
            QCOMPARE(AccessibleNames::nameOf(tone), QStringLiteral("Tone"));
            QCOMPARE(QAccessible::queryAccessibleInterface(tone)->text(QAccessible::Value),
                     QStringLiteral("Friendly"));
        }
    }
};

QTEST_MAIN(TstMailSettings)
#include "tst_mail_settings.moc"
