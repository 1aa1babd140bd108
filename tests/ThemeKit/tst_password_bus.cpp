// A password field on the real accessibility bus (at-spi2's bus and registry, Qt's bridge), heard by
// a reader in a process of its own: whatever is typed, deleted or set, no event and no text query
// gives its letters, and it still reads as a password field.
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/AtspiReader.h"
#include "servers/Deadline.h"

#include <QFormLayout>
#include <QJsonArray>
#include <QLineEdit>

namespace {

const QString secret = QStringLiteral("qzjxkvwpbmfhgtcy");

} // namespace

class TstPasswordBus : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_reader;

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_reader.start());
    }

    void lettersStayOff_data() {
        QTest::addColumn<QLineEdit::EchoMode>("mode");
        QTest::newRow("password") << QLineEdit::Password;
        QTest::newRow("shown while edited") << QLineEdit::PasswordEchoOnEdit;
        QTest::newRow("shows nothing") << QLineEdit::NoEcho;
    }
    void lettersStayOff() {
        QFETCH(QLineEdit::EchoMode, mode);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Add Account"));
        auto *form = new QFormLayout(&window);
        auto *email = new QLineEdit(&window);
        auto *field = new QLineEdit(&window);
        field->setEchoMode(mode);
        form->addRow(QStringLiteral("Email"), email);
        form->addRow(QStringLiteral("App password"), field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        QJsonObject read;
        QTest::qWaitFor(
            [&] {
                read = m_reader.ask("focus");
                return read.value("name").toString() == QLatin1String("App password");
            },
            HvnTest::deadlineMs());
        QCOMPARE(read.value("role").toString(), QStringLiteral("password text"));
        m_reader.ask("heard");

        // Typed, taken back, selected and replaced, pasted in, filled and emptied by the program.
        QTest::keyClicks(field, secret);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(field, secret.left(8));
        field->insert(secret.mid(8));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        int fields = 0;
        const QStringList typed = m_reader.leaks(secret, &fields);
        QCOMPARE(fields, 1);
        field->setText(secret);
        field->clear();
        field->setText(secret);
        QStringList all = typed + m_reader.leaks(secret);
        // What a listener heard of the field: its changes (the mask), so the events did go out.
        int changes = 0;
        for (const QJsonValue &e : m_reader.ask("heard").value("events").toArray())
            if (e.toObject().value("type").toString().startsWith(QLatin1String("object:text-changed")) &&
                e.toObject().value("name").toString() == QLatin1String("App password"))
                ++changes;
        if (mode != QLineEdit::NoEcho) QVERIFY(changes > 0);
        // The field whose letters are shown gives them, as ever (the reader hears them).
        email->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(email, secret.left(3));
        QVERIFY(!m_reader.leaks(secret.left(3)).isEmpty());
        for (const QString &leak : std::as_const(all))
            qWarning("leak: %s", qPrintable(leak));
        QVERIFY2(all.isEmpty(), qPrintable(QStringLiteral("%1 leaks (above)").arg(all.size())));
    }
};

HVN_THEME_TEST_MAIN(TstPasswordBus)
#include "tst_password_bus.moc"
