// What a screen reader hears of the mail tool without a key pressed, over the real accessibility bus
// (a listener in a process of its own that takes every event a reader listens to, in order): the
// card's first showing sends no more than a later one and says the mail at its end, with the
// keyboard on the first choice; each status that appears on the card or in Sort & Clean (a failed
// archive, all caught up, an inbox that could not be read, a clean one) is said once; the field of
// one's own reply reads as a field, outside the picker it is drawn in. Beside Dovecot, the SMTP
// server and the test keyring, under openbox.
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/MailCardFixture.h"
#include "EmailKit/Screens/AllDoneScreen.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/ChooseScreen.h"
#include "EmailKit/Screens/EmailMini.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/MiniItemRow.h"
#include "EmailKit/Screens/SortView.h"
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Theme.h"
#include "servers/AtspiReader.h"
#include "servers/Deadline.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

QString g_root;

QString compact(const QJsonValue &v) {
    return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
}

bool isAnnouncement(const QJsonObject &e) {
    return e.value("type").toString() == QLatin1String("object:state-changed:showing") &&
           e.value("role").toString() == QLatin1String("notification") && e.value("detail1").toInt() == 1;
}

// The events of a showing, counted by type, for a failure's message.
QString tally(const QJsonArray &events) {
    QMap<QString, int> by;
    for (const QJsonValue &v : events)
        ++by[v.toObject().value("type").toString()];
    QStringList out;
    for (auto it = by.cbegin(); it != by.cend(); ++it)
        out << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    return out.join(QStringLiteral(", "));
}

} // namespace

class TstCardHeard : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_flood;  // every event, in order
    HvnTest::AtspiReader m_reader; // the focus and what holds it
    Servers m_servers;
    QTemporaryDir m_dirs;
    int m_folder = 0;
    int m_marks = 0;
    QWidget m_marker; // renamed once everything before it has been sent: the end of what is heard

    // Everything the app sent since the listener's last "clear", up to now: the marker renamed
    // last, once the app has handled what it had to.
    QJsonArray heardUpToNow() {
        QCoreApplication::processEvents();
        const QString mark = QStringLiteral("mark %1").arg(++m_marks);
        m_marker.setAccessibleName(mark);
        const QJsonObject want{{"type", "object:property-change:accessible-name"}, {"name", mark}};
        const QJsonObject read = m_flood.ask("until " + QJsonDocument(want).toJson(QJsonDocument::Compact));
        QJsonArray events = read.value("events").toArray();
        if (!read.value("found").toBool())
            qWarning("the mark was not heard");
        else
            events.removeLast();
        return events;
    }
    // Waits for an announcement holding `text`.
    bool hear(const QString &text) {
        const QJsonObject want{
            {"type", "object:state-changed:showing"}, {"role", "notification"}, {"name", text}};
        return m_flood.ask("until " + QJsonDocument(want).toJson(QJsonDocument::Compact))
            .value("found")
            .toBool();
    }
    static QStringList announcements(const QJsonArray &events) {
        QStringList out;
        for (const QJsonValue &v : events)
            if (isAnnouncement(v.toObject())) out << v.toObject().value("name").toString();
        return out;
    }
    static void showCard(CardView &card) {
        card.setWindowTitle(QStringLiteral("Inkwren"));
        card.resize(card.sizeHint());
        card.show();
        card.activateWindow();
    }
    // A store of its own, with `users`' accounts and a digest of one mail of each (seeded now).
    std::unique_ptr<Mailroom> storeOf(const QList<std::pair<User, Mail>> &mails,
                                      const QList<Reply> &replies = {}) {
        QList<User> users;
        for (const auto &[u, m] : mails)
            users << u;
        auto store = storeWith(m_dirs.filePath(QString::number(++m_folder)), users);
        Digest digest{Day::string(), QDateTime::currentDateTimeUtc(), {}, 0, QStringLiteral("Basic (no AI)")};
        for (const auto &[u, m] : mails) {
            const quint32 uid = Servers::seed(u, {m}, QDateTime::currentDateTime()).first();
            digest.items.append(
                {MIME::message(Servers::messages(u, QStringLiteral("INBOX")).value(uid), u.account.id, uid),
                 Analysis{QStringLiteral("A note."), QStringLiteral("school"), true, !replies.isEmpty(),
                          replies},
                 ItemStatus::open});
        }
        store->edit([&](AppData &d) { d.digest = digest; });
        return store;
    }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ThemeKit::Theme::shared().apply();
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
        m_marker.setWindowTitle(QStringLiteral("Marker"));
        m_marker.setGeometry(0, 0, 20, 20);
        m_marker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_marker, HvnTest::deadlineMs()));
        QVERIFY(m_flood.start(QStringLiteral("atspi-flood.py")));
        QVERIFY(m_reader.start(QStringLiteral("atspi-events.py")));
    }

    // The card's first showing in a session, as from the tray: no more events than a later showing
    // (nothing built, named or added while a listener looks on), the mail said at its end, and the
    // keyboard on the first reply, where a later showing has it.
    void firstShowingAsALaterOne() {
        AppDelegate shell;
        shell.room().setData(MailCardFixture::fixtureData());
        const DigestItem item = shell.room().openItems().first();
        const QString option = item.analysis.replies[0].label + QStringLiteral(": ") +
                               item.analysis.replies[0].text.simplified();

        struct Showing {
            QJsonArray events;
            int afterSaid = -1; // events after the mail was said
            QString focus;
        };
        const auto show = [&] {
            Showing s;
            m_flood.ask("clear");
            shell.showCard();
            const bool said = hear(item.message.subject);
            if (!said) qWarning("the mail was not said");
            (void)QTest::qWaitForWindowActive(shell.panel(), HvnTest::deadlineMs());
            s.focus = m_reader
                          .askUntil("focus",
                                    [](const QJsonObject &o) {
                                        return o.value("window").toObject().value("name") == "Inkwren" ||
                                               o.contains("error");
                                    })
                          .value("name")
                          .toString();
            s.events = heardUpToNow();
            // What the card sends after the mail was said; its window coming forward (activation and
            // the keyboard's arrival) may come before or after, as the window manager gets to it.
            int after = 0;
            for (int i = int(s.events.size()) - 1; i >= 0; --i) {
                const QJsonObject e = s.events[i].toObject();
                if (isAnnouncement(e) && e.value("name").toString().contains(item.message.subject)) {
                    s.afterSaid = after;
                    break;
                }
                const QString type = e.value("type").toString();
                if (!type.startsWith(QLatin1String("window:")) &&
                    type != QLatin1String("object:state-changed:active") &&
                    type != QLatin1String("object:state-changed:focused"))
                    ++after;
            }
            return s;
        };
        const Showing first = show();
        shell.panel()->hide();
        QTRY_VERIFY(!shell.panel()->isVisible());
        const Showing later = show();
        shell.panel()->hide();

        const QString counts = QStringLiteral("first: %1 events (%2), %3 after the mail was said; later: %4 "
                                              "events (%5), %6 after the mail was said")
                                   .arg(first.events.size())
                                   .arg(tally(first.events))
                                   .arg(first.afterSaid)
                                   .arg(later.events.size())
                                   .arg(tally(later.events))
                                   .arg(later.afterSaid);
        qInfo("%s", qPrintable(counts));
        QVERIFY2(first.afterSaid >= 0, qPrintable(compact(first.events)));
        QVERIFY2(later.afterSaid >= 0, qPrintable(compact(later.events)));
        // As many as a later showing sends, give or take a few (a window's first mapping).
        QVERIFY2(first.events.size() <= later.events.size() + 10, qPrintable(counts));
        // The mail said once the card has settled: about as little of the card after it as after a
        // later one's.
        QVERIFY2(first.afterSaid <= later.afterSaid + 3,
                 qPrintable(QStringLiteral("%1 events after the mail was said: ").arg(first.afterSaid) +
                            compact(first.events)));
        QCOMPARE(first.focus, option);
        QCOMPARE(later.focus, option);
    }

    // Each status that shows without the keyboard moving, said once as it appears.
    void statusSaidOnce_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a refused archive") << "archive refused";
        QTest::newRow("all caught up after the last archive") << "caught up";
        QTest::newRow("Sort & Clean: an inbox that could not be read") << "sort problem";
        QTest::newRow("Sort & Clean: a clean inbox") << "sort clean";
    }
    void statusSaidOnce() {
        QFETCH(QString, what);
        QString expected;
        std::unique_ptr<Mailroom> store;
        std::unique_ptr<CardView> card;
        std::unique_ptr<ScreenHelper> tabs;
        std::unique_ptr<QWidget> sortWindow;
        if (what.startsWith(QLatin1String("sort"))) {
            const User u = m_servers.fresh(Provider::yahoo);
            store = storeWith(m_dirs.filePath(QString::number(++m_folder)), {u});
            // A password the server refuses: the inbox cannot be read.
            if (what == QLatin1String("sort problem"))
                storePassword(User{u.account, QStringLiteral("wrong")});
            m_flood.ask("clear");
            sortWindow = std::make_unique<QWidget>();
            sortWindow->setWindowTitle(QStringLiteral("Sort & Clean Inbox"));
            auto *view = new SortView(*store, {}, sortWindow.get());
            sortWindow->resize(620, 560);
            sortWindow->show();
            QTRY_VERIFY_WITH_TIMEOUT(view->isLoaded(), HvnTest::deadlineMs(60000));
            auto *problem = view->findChildren<QLabel *>().value(0);
            for (QLabel *l : view->findChildren<QLabel *>())
                if (l->isVisible() &&
                    (l->text().startsWith(QLatin1String("Nothing to sort")) ||
                     (what == QLatin1String("sort problem") && l->text().contains(u.account.email))))
                    problem = l;
            QVERIFY(problem && problem->isVisible());
            expected = problem->text().simplified();
        } else {
            // A Gmail account without its all-mail folder refuses the move.
            const User u =
                m_servers.fresh(what == QLatin1String("archive refused") ? Provider::gmail : Provider::yahoo);
            store = storeOf(
                {{u, Mail{QStringLiteral("Gym closed"), 4, QStringLiteral("Coach B <coach@example.org>")}}});
            if (what == QLatin1String("archive refused"))
                onWorker([&] {
                    IMAP imap(u.account, u.secret());
                    try {
                        imap.command(QStringLiteral("DELETE \"[Gmail]/All Mail\""));
                    } catch (const MailError &) {
                    }
                    imap.logout();
                });
            tabs = std::make_unique<ScreenHelper>(MailCardFixture::helperRoom(*store));
            card = std::make_unique<CardView>(*store, *tabs);
            showCard(*card);
            QVERIFY(QTest::qWaitForWindowActive(card.get(), HvnTest::deadlineMs()));
            QVERIFY(hear(QStringLiteral("Gym closed")));
            m_flood.ask("clear");
            // By the keyboard, as a student does.
            auto *archive = card->chooseScreen()->findChild<CardButton *>();
            QCOMPARE(archive->text(), QStringLiteral("Archive"));
            archive->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), archive);
            QTest::keyClick(card->windowHandle(), Qt::Key_Space);
            if (what == QLatin1String("archive refused")) {
                QTRY_VERIFY_WITH_TIMEOUT(card->note().has_value(), HvnTest::deadlineMs(30000));
                QVERIFY2(card->note()->startsWith(QLatin1String("The email server said:")),
                         qPrintable(*card->note()));
                expected = *card->note();
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(card->screen(), CardView::Screen::allDone,
                                          HvnTest::deadlineMs(30000));
                expected = QStringLiteral("You’re all caught up. ") + AllDoneScreen::caughtUpSentence(*card);
            }
        }
        QVERIFY2(hear(expected.left(30)), qPrintable(expected));
        const QJsonArray events = heardUpToNow();
        const QStringList said = announcements(events);
        QCOMPARE(said.filter(expected.left(30)).size(), 1);
        QVERIFY2(said.filter(expected.left(30)).first().startsWith(expected), qPrintable(said.join(u'|')));
    }

    // Sort & Clean opened from the card's "Sort inbox" or the tray, by keys, twice: the keyboard starts
    // on its heading (read whole), and nothing the card said before is said again while the window
    // opens and reads the inbox (the card shows "Looking…" meanwhile and comes back as it was).
    void sortOpeningSaysItsOwn_data() {
        QTest::addColumn<bool>("fromCard");
        QTest::addColumn<bool>("mailOpen");
        QTest::newRow("the card's Sort inbox, all caught up") << true << false;
        QTest::newRow("the tray, all caught up") << false << false;
        QTest::newRow("the tray, a mail open") << false << true;
    }
    void sortOpeningSaysItsOwn() {
        QFETCH(bool, fromCard);
        QFETCH(bool, mailOpen);
        const User u = m_servers.fresh(Provider::yahoo);
        std::unique_ptr<Mailroom> store = storeOf(
            {{u, Mail{QStringLiteral("Field trip form"), 4, QStringLiteral("Ms. Park <park@example.org>")}}});
        AppData data = store->data();
        if (!mailOpen) data.digest->items.clear();
        AppDelegate shell;
        shell.room().setData(data);
        m_flood.ask("clear");
        shell.showCard();
        QVERIFY(QTest::qWaitForWindowActive(shell.panel(), HvnTest::deadlineMs()));
        CardView *card = shell.card();
        const QString cardSaid =
            mailOpen ? card->chooseScreen()->reading() : card->allDoneScreen()->reading();
        QVERIFY(!cardSaid.isEmpty());
        QVERIFY2(hear(cardSaid.left(30)), qPrintable(cardSaid));

        for (int opening = 1; opening <= 2; ++opening) {
            if (fromCard) {
                // Where the card starts: its first choice, "Sort inbox".
                if (opening == 2) {
                    shell.showCard();
                    QVERIFY(QTest::qWaitForWindowActive(shell.panel(), HvnTest::deadlineMs()));
                }
                QCOMPARE(m_reader.focusOn(QStringLiteral("Sort inbox")).value("name").toString(),
                         QStringLiteral("Sort inbox"));
                m_flood.ask("clear");
                QVERIFY(HvnTest::press(QStringLiteral("space"), Qt::Key_Space));
            } else {
                m_flood.ask("clear");
                shell.showSort();
            }
            QTRY_VERIFY_WITH_TIMEOUT(shell.sortWindow(), HvnTest::deadlineMs());
            auto *view = shell.sortWindow()->findChild<SortView *>();
            QVERIFY(view);
            QTRY_VERIFY_WITH_TIMEOUT(view->isLoaded(), HvnTest::deadlineMs(60000));
            QCOMPARE(view->content(), SortView::Content::list);
            // The heading with the introduction under it, as they show.
            const QString heading = QStringLiteral("Sort & clean your inbox. ") + view->intro()->fullText();
            const QJsonObject focus = m_reader.focusOn(heading);
            QCOMPARE(focus.value("name").toString(), heading);
            QCOMPARE(focus.value("window").toObject().value("name").toString(),
                     QStringLiteral("Sort & Clean Inbox"));
            // The card has come back from its busy page as it was.
            QTRY_COMPARE(card->screen(), mailOpen ? CardView::Screen::choose : CardView::Screen::allDone);
            const QStringList said = announcements(heardUpToNow());
            QVERIFY2(said.filter(cardSaid.left(30)).isEmpty(),
                     qPrintable(QStringLiteral("opening %1: ").arg(opening) + said.join(u'|')));
            // Escape closes it, as a student leaves it.
            QVERIFY(QTest::qWaitForWindowActive(shell.sortWindow()->windowHandle(), HvnTest::deadlineMs()));
            // (Its release may find no window left to reach.)
            QVERIFY(Pointer::xdotool({"key", "Escape"}));
            QTRY_VERIFY_WITH_TIMEOUT(!shell.sortWindow(), HvnTest::deadlineMs());
        }
        shell.panel()->hide();
    }

    // A first start: the card's welcome comes up while another window of the app (the screen tool's
    // welcome) has the keyboard, and is said once, whole; again once at its next showing.
    void welcomeCardSaid() {
        AppDelegate shell;
        shell.room().setData(AppData{}); // nothing stored: no account yet
        QWidget other;
        other.setWindowTitle(QStringLiteral("Glintara"));
        other.setGeometry(40, 40, 300, 200);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, HvnTest::deadlineMs()));
        for (int showing = 1; showing <= 2; ++showing) {
            m_flood.ask("clear");
            shell.showCard();
            QCOMPARE(shell.card()->screen(), CardView::Screen::allDone);
            QVERIFY(shell.card()->allDoneScreen()->welcomePart()->isVisible());
            // The other window takes the keyboard back, as the screen tool's welcome does.
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other, HvnTest::deadlineMs()));
            QVERIFY2(hear(QStringLiteral("Welcome to Inkwren")), qPrintable(compact(heardUpToNow())));
            const QStringList said =
                announcements(heardUpToNow()).filter(QStringLiteral("Welcome to Inkwren"));
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.first().startsWith(QLatin1String("Welcome to Inkwren. Add your personal email")),
                     qPrintable(said.first()));
            shell.panel()->hide();
            QTRY_VERIFY(!shell.panel()->isVisible());
        }
    }

    // The pop-up's mail rows, reached by Tab: each reads what it shows, its sender and what the mail
    // is about, so two mails of one sender read apart; the same at the pop-up's next showing.
    void popupRowsReadAsShown() {
        const User u = m_servers.fresh(Provider::yahoo);
        const QString park = QStringLiteral("Ms. Park <park@example.org>");
        std::unique_ptr<Mailroom> store = storeOf({{u, Mail{QStringLiteral("Field trip form"), 6, park}},
                                                   {u, Mail{QStringLiteral("Quiz moved"), 4, park}}});
        store->edit([](AppData &d) {
            d.digest->items[0].analysis.summary = QStringLiteral("Sign the field trip form by Friday.");
            d.digest->items[1].analysis.summary = QStringLiteral("The quiz moved to Tuesday.");
        });
        QWidget popup;
        popup.setWindowTitle(QStringLiteral("Halvenor pop-up"));
        auto *mini = new EmailMini(*store, {}, &popup);
        popup.resize(380, 420);
        mini->resize(380, 420);
        for (int showing = 1; showing <= 2; ++showing) {
            popup.show();
            popup.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&popup, HvnTest::deadlineMs()));
            const QList<MiniItemRow *> rows = mini->itemRows();
            QCOMPARE(rows.size(), 2);
            QStringList names;
            for (MiniItemRow *row : rows) {
                row->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(row->hasFocus());
                // Reached by keys: from the stop before it and back.
                QVERIFY(HvnTest::press(QStringLiteral("shift+Tab"), Qt::Key_Backtab));
                QVERIFY(HvnTest::press(QStringLiteral("Tab"), Qt::Key_Tab));
                QTRY_VERIFY(row->hasFocus());
                const QJsonObject read = m_reader.askUntil("focus", [&](const QJsonObject &o) {
                    return o.value("name").toString().contains(row->gistText()->text()) ||
                           o.contains("error");
                });
                const QString name = read.value("name").toString();
                QCOMPARE(read.value("role").toString(), QStringLiteral("push button"));
                QVERIFY2(name.contains(QLatin1String("Ms. Park")) && name.contains(row->gistText()->text()),
                         qPrintable(name));
                names << name;
            }
            QVERIFY2(names[0] != names[1], qPrintable(names.join(u'|')));
            popup.hide();
            QTRY_VERIFY(!popup.isVisible());
        }
    }

    // Tab into the own-reply field: a text field read by its name, with no picker or option around
    // it (a reader says an option's "not selected" as the keyboard enters it).
    void ownReplyIsAField() {
        MailCardFixture::Store store;
        ScreenHelper tabs{MailCardFixture::helperRoom(*store.room)};
        CardView card(*store.room, tabs);
        showCard(card);
        QVERIFY(QTest::qWaitForWindowActive(&card, HvnTest::deadlineMs()));
        QPlainTextEdit *field = card.chooseScreen()->findChild<CardField *>()->editor();
        // From the reply option before it.
        QWidget *option = card.chooseScreen()->firstChoice();
        option->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), option);
        QTest::keyClick(card.windowHandle(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        const QJsonObject read = m_reader.askUntil("ancestors", [](const QJsonObject &o) {
            return o.value("focus").toObject().value("name").toString() == QLatin1String("Your own reply") ||
                   o.contains("error");
        });
        QCOMPARE(read.value("focus").toObject().value("role").toString(), QStringLiteral("text"));
        QVERIFY(
            !read.value("focus").toObject().value("states").toArray().contains(QStringLiteral("selectable")));
        for (const QJsonValue &v : read.value("ancestors").toArray())
            QVERIFY2(v.toObject().value("role").toString() != QLatin1String("radio button"),
                     qPrintable(compact(read.value("ancestors"))));
    }
};

int main(int argc, char **argv) {
    // Private config and data before anything reads them.
    QTemporaryDir root;
    g_root = root.path();
    qputenv("XDG_CONFIG_HOME", (g_root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (g_root + QStringLiteral("/data")).toUtf8());
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TstCardHeard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_card_heard.moc"
