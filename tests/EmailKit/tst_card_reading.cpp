// The mail card as a screen reader hears it over the real accessibility bus (at-spi2's bus and
// registry, Qt's bridge), by a reader in a process of its own, driven by keys: as it opens and
// whenever it shows another mail (Skip) or page (Preview & Send) it says where the student is and
// what the mail is, once; each reply option reads its whole text.
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/ChooseScreen.h"
#include "EmailKit/Screens/OptionRow.h"
#include "EmailKit/Screens/PreviewScreen.h"
#include "MailCardFixture.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QTest>

using namespace EmailKit;

class TstCardReading : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;

    // The one announcement heard next (all of them, when there are more).
    QStringList hearOne(const QString &mustHold) {
        QStringList heard;
        HvnTest::hearAnnouncement(
            m_reader, [&](const QString &t) { return t.contains(mustHold); }, &heard);
        return heard;
    }
    // A key as a student presses it on the card's window; Qt's bridge hands it to the reader's
    // registry first.
    static void press(QWidget *window, Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_reader.start());
    }

    void saysWhereAndWhat() {
        MailCardFixture::Store store;
        ScreenHelper tabs{MailCardFixture::helperRoom(*store.room)};
        const QList<DigestItem> open = store.room->openItems();
        QVERIFY(open.size() >= 2);
        const int all = int(store.data().digest->items.size());
        HvnTest::announced(m_reader);

        CardView card(*store.room, tabs);
        card.setWindowTitle(QStringLiteral("Inkwren"));
        card.resize(card.sizeHint());
        card.show();
        card.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&card, HvnTest::deadlineMs()));

        // Opened: the counter, the sender, the subject, the summary and the question, in that order.
        const DigestItem &first = open[0];
        QStringList heard = hearOne(first.message.subject);
        QCOMPARE(heard.size(), 1);
        QString said = heard.first();
        const QStringList pieces{QStringLiteral("%1 of %2 important.").arg(all - open.size() + 1).arg(all),
                                 first.message.fromName, first.message.subject.simplified(),
                                 first.analysis.summary.simplified(),
                                 QStringLiteral("How do you want to reply?")};
        qsizetype at = 0;
        for (const QString &piece : pieces) {
            const qsizetype found = said.indexOf(piece, at);
            QVERIFY2(found >= 0,
                     qPrintable(QStringLiteral("\"%1\" not in order in \"%2\"").arg(piece, said)));
            at = found + piece.size();
        }

        // Each reply reads whole where the keyboard is on it.
        QVERIFY(!card.chooseScreen()->optionRows().isEmpty());
        const Reply reply = first.analysis.replies.first();
        card.chooseScreen()->optionRows().first()->setFocus(Qt::TabFocusReason);
        QJsonObject read;
        QTest::qWaitFor(
            [&] {
                read = m_reader.ask("focus");
                return read.value("role").toString() == QLatin1String("radio button");
            },
            HvnTest::deadlineMs());
        QCOMPARE(read.value("name").toString(), reply.label + QStringLiteral(": ") + reply.text.simplified());

        // Skip (Space on it): the next mail, once.
        card.chooseScreen()->skipButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(card.chooseScreen()->skipButton()->hasFocus());
        HvnTest::announced(m_reader);
        press(&card, Qt::Key_Space);
        const DigestItem &second = open[1];
        heard = hearOne(second.message.subject.simplified());
        QCOMPARE(heard.size(), 1);
        QVERIFY2(heard.first().startsWith(
                     QStringLiteral("%1 of %2 important.").arg(all - open.size() + 2).arg(all)),
                 qPrintable(heard.first()));

        // Preview & Send: the preview's lines.
        QVERIFY(!second.analysis.replies.isEmpty());
        card.chooseScreen()->previewButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(card.chooseScreen()->previewButton()->hasFocus());
        press(&card, Qt::Key_Space);
        heard = hearOne(QStringLiteral("Preview."));
        QCOMPARE(heard.size(), 1);
        QVERIFY2(heard.first().contains(QStringLiteral("To: ") + second.message.fromName),
                 qPrintable(heard.first()));
        QVERIFY2(heard.first().contains(QStringLiteral("Subject: ") +
                                        CardView::replySubject(second.message.subject)),
                 qPrintable(heard.first()));
        QVERIFY2(heard.first().endsWith(QStringLiteral("You can edit the reply before sending.")),
                 qPrintable(heard.first()));
        // The store saving and re-rendering the same page says nothing more.
        store.edit([](AppData &) {});
        QTest::qWait(0);
        QCOMPARE(HvnTest::announced(m_reader), QStringList{});
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TstCardReading test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_card_reading.moc"
