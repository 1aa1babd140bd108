// The "Sort & Clean Inbox" window against Dovecot and the test keyring: groups with counts,
// promos ticked, the question's texts, the moves in the mailboxes, a failure in red, and a load
// that could not read an account saying so instead of calling the inbox clean.
#include "AccessibleNames.h"
#include "EmailKit/Screens/SortView.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

QStringList headers(const SortView &view) {
    QStringList out;
    for (QLabel *l : view.sectionHeaders())
        out << static_cast<ThemeKit::Label *>(l)->fullText();
    return out;
}

} // namespace

class TstMailSettingsSort : public QObject {
    Q_OBJECT
public:
    enum class Fault { none, wrongPassword, serverDown };
    Q_ENUM(Fault)

private:
    Servers m_servers;
    QTemporaryDir m_dirs;
    int m_folder = 0;
    QString folder() { return m_dirs.filePath(QString::number(++m_folder)); }

    // A view shown and loaded; `closed` counts the window's close calls.
    std::unique_ptr<SortView> loaded(Mailroom &store, int &closed) {
        auto view = std::make_unique<SortView>(store, [&closed] { ++closed; });
        QSignalSpy done(view.get(), &SortView::loadedChanged);
        view->show();
        if (!view->isLoaded()) HvnTest::received(done);
        return view;
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
    }

    void sortAndMove() {
        const User u = m_servers.fresh(Provider::yahoo);
        const QDateTime now = QDateTime::currentDateTime();
        QList<Mail> mail{{QStringLiteral("Field trip"), 50, QStringLiteral("Office <office@parkschool.org>")},
                         {QStringLiteral("Big sale"), 40, QStringLiteral("Deals <deals@shop.example>")},
                         {QStringLiteral("Weekly news"), 30, QStringLiteral("News <news@letters.example>")},
                         {QStringLiteral("Lunch?"), 20, QStringLiteral("Mia <mia@example.org>")}};
        mail[1].bulk = true;
        mail[2].bulk = true;
        Servers::seed(u, mail, now);
        auto store = storeWith(folder(), {u});
        int closed = 0;
        auto view = std::make_unique<SortView>(*store, [&closed] { ++closed; });
        QCOMPARE(view->content(), SortView::Content::loading);
        QSignalSpy done(view.get(), &SortView::loadedChanged);
        view->show();
        QCOMPARE(view->loadingText()->fullText(), Mailroom::lookingText);
        QVERIFY(!view->archiveButton()->isEnabled());
        QVERIFY(HvnTest::received(done));

        QCOMPARE(view->content(), SortView::Content::list);
        QCOMPARE(headers(*view), (QStringList{"School (1)", "Promos & newsletters (2)", "People (1)"}));
        QCOMPARE(view->selectedCount(), 2);
        QCOMPARE(view->countLabel()->fullText(), QStringLiteral("2 selected"));
        QVERIFY(view->archiveButton()->isEnabled());
        QVERIFY(view->loadProblem()->isHidden());

        // Nothing ticked: both moves off; one ticked: on.
        for (QCheckBox *box : view->checkBoxes())
            box->setChecked(false);
        QVERIFY(!view->trashButton()->isEnabled());
        QVERIFY(!view->archiveButton()->isEnabled());
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(!view->confirmDialog());
        const int lunch = int(std::find_if(view->rows().begin(), view->rows().end(),
                                           [](const SortRow &r) { return r.subject == "Lunch?"; }) -
                              view->rows().begin());
        view->checkBoxes()[lunch]->setChecked(true);
        QCOMPARE(view->countLabel()->fullText(), QStringLiteral("1 selected"));

        // Return asks about the archive; cancelling moves nothing.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(view->confirmDialog());
        QCOMPARE(view->confirmDialog()->text(), QStringLiteral("Archive 1 emails?"));
        QCOMPARE(view->confirm(), std::optional<bool>(false));
        view->confirmDialog()->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!view->confirm());
        QCOMPARE(view->selectedCount(), 1);
        QCOMPARE(Servers::flags(u).size(), 4);

        // The promos to the Trash.
        view->checkBoxes()[lunch]->setChecked(false);
        for (int i = 0; i < view->rows().size(); ++i)
            if (view->rows()[i].group == SortRow::promos) view->checkBoxes()[i]->setChecked(true);
        view->trashButton()->click();
        QCOMPARE(view->confirmDialog()->text(), QStringLiteral("Move 2 emails to the Trash?"));
        QPushButton *action = nullptr;
        for (QAbstractButton *b : view->confirmDialog()->buttons())
            if (view->confirmDialog()->buttonRole(b) == QMessageBox::DestructiveRole)
                action = static_cast<QPushButton *>(b);
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Move to Trash"));
        QSignalSpy moved(view.get(), &SortView::moveEnded);
        action->click();
        QVERIFY(view->isWorking());
        QVERIFY(!view->trashButton()->isEnabled());
        QVERIFY(HvnTest::received(moved));
        QCOMPARE(closed, 1);
        QCOMPARE(Servers::flags(u).size(), 2);
        QCOMPARE(Servers::messages(u, QStringLiteral("Trash")).size(), 2);
    }

    void failedMoveShowsRed() {
        const User u = m_servers.fresh(Provider::yahoo);
        Servers::seed(u,
                      {{QStringLiteral("Sale"), 10, QStringLiteral("Deals <deals@shop.example>"), {}, true}},
                      QDateTime::currentDateTime());
        auto store = storeWith(folder(), {u});
        int closed = 0;
        auto view = loaded(*store, closed);
        QCOMPARE(view->selectedCount(), 1);
        // The password goes between the load and the move.
        awaitTask(Keychain::removeAsync(u.account.keychainKey()));
        view->archiveButton()->click();
        QSignalSpy moved(view.get(), &SortView::moveEnded);
        view->move();
        QVERIFY(HvnTest::received(moved));
        QCOMPARE(closed, 0);
        QVERIFY(!view->errorLabel()->isHidden());
        QCOMPARE(view->errorLabel()->fullText(), Mailroom::reconnectText(u.account.email));
        QVERIFY(view->archiveButton()->isEnabled());
        QCOMPARE(Servers::flags(u).size(), 1);
    }

    // Clean only when every inbox was read and held nothing; an account that could not be read
    // (a stale app password, a server down) is named with its reason, in the words the tray
    // pop-up has for it, whether or not a summary run met the failure first, and beside the
    // mail of the accounts that were read.
    void emptyOrUnreadable_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("readableToo");
        QTest::addColumn<bool>("summaryFirst");
        QTest::newRow("clean") << Fault::none << false << false;
        QTest::newRow("wrong password") << Fault::wrongPassword << false << false;
        QTest::newRow("server down") << Fault::serverDown << false << false;
        QTest::newRow("wrong password, the pop-up said it first") << Fault::wrongPassword << false << true;
        QTest::newRow("server down, the pop-up said it first") << Fault::serverDown << false << true;
        QTest::newRow("one of two read") << Fault::wrongPassword << true << false;
        QTest::newRow("one of two read, the pop-up said it first") << Fault::serverDown << true << true;
    }
    void emptyOrUnreadable() {
        QFETCH(Fault, fault);
        QFETCH(bool, readableToo);
        QFETCH(bool, summaryFirst);
        // The failing account is an iCloud one, so a server down is its own route to a closed port.
        const User u = m_servers.fresh(Provider::icloud);
        QList<User> users{u};
        if (readableToo) {
            const User other = m_servers.fresh(Provider::yahoo);
            Servers::seed(other, {{QStringLiteral("Lunch?"), 20, QStringLiteral("Mia <mia@example.org>")}},
                          QDateTime::currentDateTime());
            users.append(other);
        }
        auto store = storeWith(folder(), users);
        auto route = qScopeGuard([&] {
            MailRoutes::redirectImap(Provider::icloud, QStringLiteral("localhost"), m_servers.imapPort);
        });
        QString reason;
        if (fault == Fault::wrongPassword) {
            awaitTask(Keychain::setAsync(QStringLiteral("wrong"), u.account.keychainKey()));
            reason = MailError::auth(QStringLiteral("iCloud Mail")).description();
        } else if (fault == Fault::serverDown) {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost));
            const quint16 port = gone.serverPort();
            gone.close();
            MailRoutes::redirectImap(Provider::icloud, QStringLiteral("localhost"), port);
            reason = MailError::connect(QStringLiteral("localhost")).description();
        }
        if (summaryFirst) awaitTask(store->runSummary(false));

        int closed = 0;
        auto view = loaded(*store, closed);
        QCOMPARE(view->content(), readableToo ? SortView::Content::list : SortView::Content::empty);
        // The introduction speaks of mail read: not over a load that read nothing.
        QCOMPARE(view->intro()->isHidden(), fault != Fault::none && !readableToo);
        if (fault == Fault::none) {
            QVERIFY(!view->emptyText()->isHidden());
            QCOMPARE(view->emptyText()->fullText(),
                     QStringLiteral("Nothing to sort. Your inbox looks clean!"));
            QVERIFY(view->loadProblem()->isHidden());
            return;
        }
        QVERIFY(view->emptyText()->isHidden());
        QVERIFY(!view->loadProblem()->isHidden());
        const QString line = u.account.email + QStringLiteral(": ") + reason;
        QCOMPARE(view->loadProblem()->fullText(), line);
        QCOMPARE(store->problem(), std::optional<QString>(line)); // what the tray pop-up shows
        if (readableToo) QCOMPARE(view->rows().size(), 1);
    }

    // The list, two mails of one subject among them, two of one subject and sender on different
    // days, and the clean inbox: a screen reader tells every control apart, each mail's box by its
    // subject, sender and date.
    void readByScreenReader_data() {
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("twins");
        QTest::newRow("list") << true << false;
        QTest::newRow("one subject and sender, two days") << true << true;
        QTest::newRow("clean") << false << false;
    }
    void readByScreenReader() {
        QFETCH(bool, mail);
        QFETCH(bool, twins);
        ThemeKit::Theme::shared().apply(); // as the app hears it
        const User u = m_servers.fresh(Provider::yahoo);
        QList<Mail> seeded;
        if (mail)
            seeded = {
                {QStringLiteral("Field trip"), 50, QStringLiteral("Office <office@parkschool.org>")},
                {QStringLiteral("Big sale"), 40, QStringLiteral("Deals <deals@shop.example>"), {}, true},
                {QStringLiteral("Big sale"), 35, QStringLiteral("Shoes <shoes@shop.example>"), {}, true},
                {QStringLiteral("Lunch?"), 20, QStringLiteral("Mia <mia@example.org>")}};
        if (twins)
            for (int daysAgo : {2, 5})
                seeded.append({QStringLiteral("50% off sneakers this week"),
                               daysAgo * 24 * 60,
                               QStringLiteral("Shoe Store <deals@shoestore.example>"),
                               {},
                               true});
        if (!seeded.isEmpty()) Servers::seed(u, seeded, QDateTime::currentDateTime());
        auto store = storeWith(folder(), {u});
        int closed = 0;
        auto view = loaded(*store, closed);
        QCOMPARE(view->content(), mail ? SortView::Content::list : SortView::Content::empty);
        const QStringList faults = AccessibleNames::faults(view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(!AccessibleNames::controls(view.get()).isEmpty());
    }
};

QTEST_MAIN(TstMailSettingsSort)
#include "tst_mail_settings_sort.moc"
