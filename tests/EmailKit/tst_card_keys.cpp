// The mail card's tasks done by keys alone and heard over the real accessibility bus, by a reader in a
// process of its own: a ready reply chosen with the arrows and sent by Tab and Space (it reaches the
// SMTP server), Return on a reply going on to the preview, the keyboard on the next mail's first
// choice after each step, and the mail heard again (its text as a stop, the announcement when the
// card is brought forward, the "On screen" page's heading and explanation). Runs beside Dovecot,
// the SMTP server and the test keyring, under openbox.
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/Digest/Day.h"
#include "EmailKit/MailCardFixture.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/ChooseScreen.h"
#include "EmailKit/Screens/OptionRow.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

// How a reply option reads: its label and its whole text.
QString optionName(const Reply &reply) {
    return reply.label + QStringLiteral(": ") + reply.text.simplified();
}

QString mailReading(const DigestItem &item) {
    return item.message.fromName + QStringLiteral(" · ") + CardView::capitalized(item.analysis.category) +
           QStringLiteral(". ") + item.message.subject.simplified();
}

} // namespace

class TstCardKeys : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;
    Servers m_servers;
    QTemporaryDir m_dirs;
    int m_folder = 0;

    // A key as a student presses it on the card's window, back once the app has taken it: Qt's
    // bridge hands each key to the reader's registry first, and the app gets it when that answers.
    static void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        struct Released : QObject {
            Qt::Key key;
            bool seen = false;
            // At a widget: the window takes it first, and passes it on once the registry answered.
            bool eventFilter(QObject *watched, QEvent *event) override {
                if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
                    static_cast<QKeyEvent *>(event)->key() == key)
                    seen = true;
                return false;
            }
        } released;
        released.key = key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier) ? Qt::Key_Backtab : key;
        qApp->installEventFilter(&released);
        QTest::keyClick(window->windowHandle(), key, modifiers);
        if (!QTest::qWaitFor([&] { return released.seen; }, HvnTest::deadlineMs()))
            qWarning("key %d not taken", int(key));
        qApp->removeEventFilter(&released);
    }
    // What holds the keyboard once it is `name`, as the reader hears it.
    QJsonObject focusOn(const QString &name) {
        const QJsonObject read = m_reader.focusOn(name);
        if (read.value("name").toString() != name)
            qWarning("the keyboard is on %s", QJsonDocument(read).toJson(QJsonDocument::Compact).constData());
        return read;
    }
    // Tab until the keyboard is on the control read as `name` (at most `most` presses), as the
    // reader hears it.
    bool tabTo(QWidget *window, const QString &name, int most = 12) {
        for (int i = 0; i < most; ++i) {
            press(window, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QAccessibleInterface *read = now ? QAccessible::queryAccessibleInterface(now) : nullptr;
            if (read && read->text(QAccessible::Name) == name)
                return focusOn(name).value("name").toString() == name;
        }
        return false;
    }
    static void showCard(CardView &card) {
        card.setWindowTitle(QStringLiteral("Inkwren"));
        card.resize(card.sizeHint());
        card.show();
        card.activateWindow();
    }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ThemeKit::Theme::shared().apply();
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
        QVERIFY(m_reader.start());
    }

    // Chosen with the arrows, a ready reply stays chosen while Tab passes the own-reply field to
    // "Preview & Send"; Space there, then on "Send", sends that reply.
    void readyReplySentByTab() {
        const User sam = Servers::sam(Provider::yahoo);
        Servers::clear(sam);
        const Mail ask{QStringLiteral("Carpool Saturday"),
                       5,
                       QStringLiteral("Lena Park <lena@example.org>"),
                       QStringLiteral("Can you drive?"),
                       false,
                       QStringLiteral("Park Family <park.family@example.net>")};
        const Mail note{QStringLiteral("Gym closed"), 4, QStringLiteral("Coach B <coach@example.org>"),
                        QStringLiteral("No practice today.")};
        const QList<quint32> uids = Servers::seed(sam, {ask, note}, QDateTime::currentDateTime());
        auto store = storeWith(m_dirs.filePath(QString::number(++m_folder)), {sam});
        const QMap<quint32, QByteArray> inbox = Servers::messages(sam, QStringLiteral("INBOX"));
        const QList<Reply> replies{
            {QStringLiteral("Yes, I can"),
             QStringLiteral("Hi Lena,\n\nYes, I can drive. See you at 9!\n\nSam")},
            {QStringLiteral("Not this time"), QStringLiteral("Hi Lena,\n\nSorry, not this week.\n\nSam")}};
        Digest digest{Day::string(), QDateTime::currentDateTimeUtc(), {}, 0, QStringLiteral("Basic (no AI)")};
        digest.items.append({MIME::message(inbox.value(uids[0]), sam.account.id, uids[0]),
                             Analysis{QStringLiteral("Lena asks whether you can drive on Saturday."),
                                      QStringLiteral("friends"), true, true, replies},
                             ItemStatus::open});
        digest.items.append(
            {MIME::message(inbox.value(uids[1]), sam.account.id, uids[1]),
             Analysis{QStringLiteral("No practice today."), QStringLiteral("school"), true, false, {}},
             ItemStatus::open});
        store->edit([&](AppData &d) { d.digest = digest; });
        ScreenHelper tabs{MailCardFixture::helperRoom(*store)};
        CardView card(*store, tabs);
        showCard(card);
        QVERIFY(QTest::qWaitForWindowActive(&card, HvnTest::deadlineMs()));
        const qsizetype before = m_servers.delivered().size();

        QVERIFY(tabTo(&card, optionName(replies[0])));
        press(&card, Qt::Key_Down);
        QCOMPARE(focusOn(optionName(replies[1])).value("role").toString(), QStringLiteral("radio button"));
        QCOMPARE(card.choice(), 1);
        // Through the own-reply field, which the keyboard only passes.
        press(&card, Qt::Key_Tab);
        QCOMPARE(focusOn(QStringLiteral("Your own reply")).value("role").toString(), QStringLiteral("text"));
        QCOMPARE(card.choice(), 1);
        QVERIFY(card.chooseScreen()->previewButton()->isEnabled());
        press(&card, Qt::Key_Tab);
        focusOn(QStringLiteral("Skip"));
        press(&card, Qt::Key_Tab);
        QCOMPARE(focusOn(QStringLiteral("Preview & Send")).value("role").toString(),
                 QStringLiteral("push button"));
        QCOMPARE(card.choice(), 1);

        // The preview opens with the keyboard in the reply, which holds the chosen one.
        press(&card, Qt::Key_Space);
        QTRY_COMPARE(card.screen(), CardView::Screen::preview);
        const QJsonObject draft = focusOn(QStringLiteral("Your reply"));
        QCOMPARE(draft.value("text").toString(), replies[1].text);
        press(&card, Qt::Key_Tab);
        focusOn(QStringLiteral("Back"));
        press(&card, Qt::Key_Tab);
        focusOn(QStringLiteral("Send"));
        press(&card, Qt::Key_Space);

        QTRY_VERIFY_WITH_TIMEOUT(m_servers.delivered().size() == before + 1, HvnTest::deadlineMs(30000));
        const MailMessage sent = MIME::message(m_servers.delivered().last().second, sam.account.id, 1);
        QVERIFY2(sent.body.contains(QLatin1String("Sorry, not this week.")), qPrintable(sent.body));
        QVERIFY2(!sent.body.contains(QLatin1String("Yes, I can drive")), qPrintable(sent.body));
        // Sent: the next mail, with no reply to choose, has the keyboard on its first button.
        QTRY_COMPARE(card.chooseScreen()->header()->right(), QStringLiteral("2 of 2 important"));
        QCOMPARE(focusOn(QStringLiteral("Archive")).value("role").toString(), QStringLiteral("push button"));
    }

    // Return on a reply option goes on as "Preview & Send" does; with "Other" chosen and nothing
    // typed there is nothing to go on with. Back comes to the reply chosen.
    void returnOnAReply_data() {
        QTest::addColumn<Qt::Key>("arrow");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("previews");
        QTest::newRow("the second reply") << Qt::Key_Down << 1 << true;
        QTest::newRow("Other, empty") << Qt::Key_End << 2 << false;
    }
    void returnOnAReply() {
        QFETCH(Qt::Key, arrow);
        QFETCH(int, choice);
        QFETCH(bool, previews);
        MailCardFixture::Store store;
        ScreenHelper tabs{MailCardFixture::helperRoom(*store.room)};
        CardView card(*store.room, tabs);
        showCard(card);
        QVERIFY(QTest::qWaitForWindowActive(&card, HvnTest::deadlineMs()));
        const QList<Reply> replies = card.currentItem()->analysis.replies;
        QCOMPARE(replies.size(), 2);

        QVERIFY(tabTo(&card, optionName(replies[0])));
        press(&card, arrow);
        QTRY_COMPARE(card.choice(), choice);
        press(&card, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (!previews) {
            QCOMPARE(card.screen(), CardView::Screen::choose);
            QVERIFY(card.chooseScreen()->otherRow()->hasFocus());
            return;
        }
        QCOMPARE(card.screen(), CardView::Screen::preview);
        QCOMPARE(focusOn(QStringLiteral("Your reply")).value("text").toString(), replies[choice].text);
        press(&card, Qt::Key_Tab);
        focusOn(QStringLiteral("Back"));
        press(&card, Qt::Key_Space);
        QTRY_COMPARE(card.screen(), CardView::Screen::choose);
        QCOMPARE(focusOn(optionName(replies[choice])).value("role").toString(),
                 QStringLiteral("radio button"));
    }

    // Skip and Next, by keys: each time the keyboard is on the next mail's first choice, never on the
    // footer's gear.
    void stepsLandOnTheFirstChoice() {
        MailCardFixture::Store store;
        ScreenHelper tabs{MailCardFixture::helperRoom(*store.room)};
        CardView card(*store.room, tabs);
        showCard(card);
        QVERIFY(QTest::qWaitForWindowActive(&card, HvnTest::deadlineMs()));
        const QList<DigestItem> open = store.room->openItems();
        // With replies, with replies, none, with replies.
        QVERIFY(open.size() >= 4);
        QCOMPARE(open[1].analysis.replies.isEmpty(), false);
        QCOMPARE(open[2].analysis.replies.isEmpty(), true);
        QCOMPARE(open[3].analysis.replies.isEmpty(), false);

        QVERIFY(tabTo(&card, optionName(open[0].analysis.replies[0])));
        HvnTest::announced(m_reader);
        QVERIFY(tabTo(&card, QStringLiteral("Skip")));
        press(&card, Qt::Key_Space);
        QCOMPARE(focusOn(optionName(open[1].analysis.replies[0])).value("role").toString(),
                 QStringLiteral("radio button"));
        QCOMPARE(card.currentItem()->id(), open[1].id());

        QVERIFY(tabTo(&card, QStringLiteral("Skip")));
        press(&card, Qt::Key_Space);
        QCOMPARE(focusOn(QStringLiteral("Archive")).value("role").toString(), QStringLiteral("push button"));
        QCOMPARE(card.currentItem()->id(), open[2].id());

        press(&card, Qt::Key_Tab);
        focusOn(QStringLiteral("Next"));
        press(&card, Qt::Key_Space);
        QCOMPARE(focusOn(optionName(open[3].analysis.replies[0])).value("role").toString(),
                 QStringLiteral("radio button"));
        QCOMPARE(card.currentItem()->id(), open[3].id());
        // Every control that had the keyboard meanwhile.
        QStringList focused;
        HvnTest::announced(m_reader, &focused);
        QVERIFY2(!focused.contains(QStringLiteral("Settings")),
                 qPrintable(focused.join(QStringLiteral(" > "))));
    }

    // Every way the card is taken up again starts where its first opening does, on the first choice
    // of the mail shown, never on the button it was closed from (Escape on Skip, Preview & Send or
    // Close): Space there would act at once. Each way three times, once after each button.
    void takenUpAgainStartsOnTheFirstChoice_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("the tray's Inkwren entry") << "tray";
        QTest::newRow("the hub, with the keyboard in its window") << "hub";
        QTest::newRow("Check Email Now") << "check";
        QTest::newRow("the pop-up, which keeps the keyboard") << "popup";
        QTest::newRow("the daily summary's end, as its notification") << "summary";
    }
    void takenUpAgainStartsOnTheFirstChoice() {
        QFETCH(QString, way);
        // A real mailbox, empty: a check reads it and keeps today's mail.
        const User u = m_servers.fresh(Provider::yahoo);
        storePassword(u);
        AppData data = MailCardFixture::fixtureData();
        data.accounts = {u.account};
        data.settings.summaryMinutes = 24 * 60;
        QTemporaryDir dir;
        DataFile(dir.path()).write(data);
        qputenv("IW_DATA_DIR", dir.path().toUtf8());
        AppDelegate shell;
        shell.launch();
        QVERIFY(shell.panel());
        QVERIFY(QTest::qWaitForWindowActive(shell.panel(), HvnTest::deadlineMs()));
        QWidget *window = shell.panel();
        const DigestItem first = shell.room().openItems().first();
        const QString option = optionName(first.analysis.replies[0]);
        QCOMPARE(focusOn(option).value("name").toString(), option);

        QWidget hub;
        hub.setWindowTitle(QStringLiteral("Halvenor"));
        auto *hubButton = new QPushButton(QStringLiteral("Inkwren"), &hub);
        hub.resize(400, 300);
        ThemeKit::HVNDropdown popup;
        popup.setTitle(QStringLiteral("Halvenor menu"));
        const auto takeUp = [&] {
            if (way == QLatin1String("hub")) {
                hub.show();
                hub.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&hub, HvnTest::deadlineMs()));
                shell.showCard();
            } else if (way == QLatin1String("check")) {
                shell.menuCheck();
            } else if (way == QLatin1String("popup")) {
                hub.show();
                hub.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&hub, HvnTest::deadlineMs()));
                popup.show(hubButton, [] {
                    auto *content = new QWidget;
                    auto *column = new QVBoxLayout(content);
                    column->addWidget(new QPushButton(QStringLiteral("Check Now")));
                    return content;
                });
                QTRY_VERIFY(ThemeKit::HVNDropdown::panelHasKeyboard());
                shell.showCard();
                // Beside the pop-up, which keeps the keyboard; the card's is on the first choice,
                // where the student finds it on going over.
                QTRY_VERIFY(window->isVisible());
                QVERIFY(ThemeKit::HVNDropdown::panelHasKeyboard());
                QCOMPARE(window->focusWidget(), shell.card()->chooseScreen()->firstChoice());
                popup.close();
                window->activateWindow();
            } else if (way == QLatin1String("summary")) {
                QCoro::Task<> run = shell.room().runSummary(true);
            } else {
                shell.showCard();
            }
            QTRY_VERIFY(window->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(window, HvnTest::deadlineMs()));
            QTRY_VERIFY_WITH_TIMEOUT(!shell.room().busy(), HvnTest::deadlineMs(30000));
        };
        for (const QString &button :
             {QStringLiteral("Skip"), QStringLiteral("Preview & Send"), QStringLiteral("Close")}) {
            QVERIFY(tabTo(window, button));
            press(window, Qt::Key_Escape);
            QTRY_VERIFY(!window->isVisible());
            hub.hide();
            takeUp();
            QVERIFY2(focusOn(option).value("name").toString() == option,
                     qPrintable(QStringLiteral("closed on ") + button));
            QCOMPARE(shell.card()->currentItem()->id(), first.id());
        }
        shell.panel()->hide();
        qunsetenv("IW_DATA_DIR");
    }

    // The mail is heard again: its sender, subject and summary are a stop of their own, the card
    // says where the student is each time it is brought forward while up, and the "On screen" page
    // says its heading and explanation as it shows and as a stop.
    void mailHeardAgain() {
        AppData data = MailCardFixture::fixtureData();
        data.settings.summaryMinutes = 24 * 60;
        QTemporaryDir dir;
        DataFile(dir.path()).write(data);
        qputenv("IW_DATA_DIR", dir.path().toUtf8());
        HvnTest::announced(m_reader);
        AppDelegate shell;
        shell.launch();
        QVERIFY(shell.panel());
        QVERIFY(QTest::qWaitForWindowActive(shell.panel(), HvnTest::deadlineMs()));
        QWidget *window = shell.panel();
        const DigestItem first = shell.room().openItems().first();
        const QString counter = shell.card()->counterText() + QStringLiteral(".");
        QStringList heard;
        QVERIFY(HvnTest::hearAnnouncement(
            m_reader,
            [&](const QString &t) { return t.startsWith(counter) && t.contains(first.message.subject); },
            &heard));

        // Brought forward again while up, as the tray's "Show Today's Summary" does.
        QTest::qWait(0);
        HvnTest::announced(m_reader);
        shell.showCard();
        heard.clear();
        QVERIFY2(
            HvnTest::hearAnnouncement(
                m_reader,
                [&](const QString &t) { return t.startsWith(counter) && t.contains(first.message.subject); },
                &heard),
            qPrintable(heard.join(QStringLiteral(" | "))));

        // Back from the first choice to the mail's own text.
        QVERIFY(tabTo(window, optionName(first.analysis.replies[0])));
        press(window, Qt::Key_Tab, Qt::ShiftModifier);
        const QJsonObject mail = m_reader.askUntil("focus", [](const QJsonObject &o) {
            return o.contains("error") || o.value("role").toString() == QLatin1String("label");
        });
        QCOMPARE(mail.value("role").toString(), QStringLiteral("label"));
        const QString text = mail.value("name").toString();
        QVERIFY2(text.startsWith(mailReading(first)), qPrintable(text));
        QVERIFY2(text.contains(first.analysis.summary.simplified()), qPrintable(text));

        // The "On screen" page: heard as it shows, and its text is a stop after the tab row.
        const QString heading = QStringLiteral("Answer any email on your screen");
        const QString explanation =
            QStringLiteral("Open the email you want to answer, in any app or website.");
        HvnTest::announced(m_reader);
        press(window, Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(shell.screen().tab(), ScreenHelper::Tab::Screen);
        heard.clear();
        QVERIFY2(
            HvnTest::hearAnnouncement(
                m_reader,
                [&](const QString &t) { return t.startsWith(heading + QStringLiteral(". ") + explanation); },
                &heard),
            qPrintable(heard.join(QStringLiteral(" | "))));
        focusOn(QStringLiteral("On screen"));
        QJsonObject page;
        for (int i = 0; i < 3 && page.value("role").toString() != QLatin1String("label"); ++i) {
            press(window, Qt::Key_Tab);
            page = m_reader.askUntil("focus", [](const QJsonObject &o) {
                return o.contains("error") || o.value("name").toString() != QLatin1String("On screen");
            });
        }
        QCOMPARE(page.value("role").toString(), QStringLiteral("label"));
        QVERIFY2(page.value("name").toString().startsWith(heading + QStringLiteral(". ") + explanation),
                 qPrintable(page.value("name").toString()));
        shell.screen().setTab(ScreenHelper::Tab::Inbox);
        shell.panel()->hide();
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TstCardKeys test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_card_keys.moc"
