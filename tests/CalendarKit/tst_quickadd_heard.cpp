// The quick-add box as a screen reader hears it over the real accessibility bus, typed into by real
// keys on a pinned Friday (2026-10-09, 15:30), under openbox: the line under the field (what the note
// reads as, and how Return adds it) is the field's description, and its due dates are said as the
// typing changes them, once each, not at every key; again after Return has added the first note.
#include "CalendarKit/Screens/QuickAdd.h"
#include "ThemeKit/Access/Accessibility.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"
#include "tst_screens_fixture.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace CalendarKit;
using namespace ScreensFixture;

class TstQuickAddHeard : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;
    int m_marks = 0;
    QStringList m_shown; // the texts the app announced, as it showed them

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->property("hvnAnnouncer").toBool())
            m_shown << static_cast<QWidget *>(watched)->accessibleName();
        return false;
    }

    QStringList announcedUpToNow(QWidget *window) {
        return HvnTest::announcedUpToNow(m_reader, window, m_marks);
    }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QVERIFY(m_reader.start());
        qApp->installEventFilter(this);
    }

    void lineReadAndDueSaid_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("due");
        QTest::newRow("a class") << "history worksheet"
                                 << "Worksheet · History · Due Wednesday\nPress Return to add it."
                                 << "Due Wednesday";
        QTest::newRow("a day") << "read pages due tue"
                               << "Read pages · Due Tuesday\nPress Return to add it."
                               << "Due Tuesday";
        QTest::newRow("two") << "math quiz wed, bio lab report due thu"
                             << "Quiz · Math · Due Wednesday\nLab report · Biology · Due Thursday\n"
                                "Press Return to add all 2."
                             << "Due Wednesday. Due Thursday";
    }
    void lineReadAndDueSaid() {
        QFETCH(QString, note);
        QFETCH(QString, line);
        QFETCH(QString, due);
        Folder folder;
        CalendarStore store;
        QWidget window;
        window.setWindowTitle(QStringLiteral("Today"));
        auto *column = new QVBoxLayout(&window);
        auto *box = new QuickAdd(store, &window);
        column->addWidget(box);
        window.resize(460, 160);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        box->field()->setFocus(Qt::TabFocusReason);
        // Empty, it reads its placeholder as its description, nothing of a note.
        const auto description = [this] {
            return m_reader.focusOn(QStringLiteral("Homework")).value("description").toString();
        };
        QVERIFY2(description().startsWith(QLatin1String("Add homework")), qPrintable(description()));
        // A second note after Return has added the first: said again.
        for (int round = 1; round <= 2; ++round) {
            (void)announcedUpToNow(&window);
            const qsizetype shownBefore = m_shown.size();
            // Key by key, each announcement heard before the next key (a reader reads its text as
            // it comes; the app shows the next one in the same place).
            QStringList said;
            for (const QChar c : note) {
                const int before = int(m_shown.size());
                const bool letter = c.isLetter();
                QVERIFY(HvnTest::press(letter      ? QString(c)
                                       : c == u' ' ? QStringLiteral("space")
                                                   : QStringLiteral("comma"),
                                       letter      ? Qt::Key_A + (c.toLower().unicode() - u'a')
                                       : c == u' ' ? Qt::Key_Space
                                                   : Qt::Key_Comma));
                if (m_shown.size() > before) {
                    const QString text = m_shown.last();
                    QVERIFY2(HvnTest::hearAnnouncement(
                                 m_reader, [&](const QString &t) { return t == text; }, &said),
                             qPrintable(text));
                }
            }
            QCOMPARE(box->field()->text(), note);
            const QJsonObject read = m_reader.askUntil("focus", [&](const QJsonObject &o) {
                return o.value("description").toString() == line || o.contains("error");
            });
            QCOMPARE(read.value("name").toString(), QStringLiteral("Homework"));
            QCOMPARE(read.value("description").toString(), line);
            said += announcedUpToNow(&window);
            QVERIFY2(said.contains(due), qPrintable(said.join(u'|')));
            // Once each, never the same again at the next key: counted from what the app sent, as
            // the reader reads a text only when it gets to the event, and on a busy machine two
            // announcements close together can both reach it with the later text.
            const QStringList dues =
                m_shown.mid(shownBefore).filter(QRegularExpression(QStringLiteral("^Due ")));
            QVERIFY2(!dues.isEmpty() && dues.last() == due, qPrintable(dues.join(u'|')));
            for (qsizetype i = 1; i < dues.size(); ++i)
                QVERIFY2(dues[i] != dues[i - 1], qPrintable(dues.join(u'|')));
            QCOMPARE(dues.count(due), 1);
            QVERIFY(HvnTest::press(QStringLiteral("Return"), Qt::Key_Return));
            QTRY_COMPARE(box->field()->text(), QString());
            QTRY_VERIFY2(description().startsWith(QLatin1String("Add homework")), qPrintable(description()));
        }
    }
};

HVN_SCREENS_TEST_MAIN(TstQuickAddHeard)

#include "tst_quickadd_heard.moc"
