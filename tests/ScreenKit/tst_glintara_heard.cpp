// What a screen reader hears of the screen tool's settings and to-dos over the real accessibility bus
// (a reader in a process of its own), beside the test keyring, under openbox: what came of saving or
// removing the Claude key is said once, by Return in the field or the Save button, each time; a
// to-do shows and reads its source only when it has one.
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ScreenKit/Screens/TodoList.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenKit;

class TstGlintaraHeard : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    HvnTest::AtspiReader m_reader;
    std::unique_ptr<Assistant> m;
    int m_marks = 0;

    QStringList announcedUpToNow(QWidget *window) {
        return HvnTest::announcedUpToNow(m_reader, window, m_marks);
    }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        qputenv("GT_DATA_DIR", (m_home.path() + "/data").toLocal8Bit());
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_reader.start());
        m = std::make_unique<Assistant>();
        Settings s = m->data().settings;
        s.welcomed = true;
        s.useClaude = true;
        m->setSettings(s);
    }
    void cleanupTestCase() { m.reset(); }

    void keyNoteSaidOnce_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QString>("note");
        QTest::newRow("a key, Return in the field") << "sk-ant-test-1" << true << "Saved in your keyring.";
        QTest::newRow("a key, the Save button") << "sk-ant-test-2" << false << "Saved in your keyring.";
        QTest::newRow("no key, Return in the field") << "" << true << "Key removed.";
        QTest::newRow("no key, the Save button") << "" << false << "Key removed.";
    }
    void keyNoteSaidOnce() {
        QFETCH(QString, key);
        QFETCH(bool, byReturn);
        QFETCH(QString, note);
        SettingsView view(m.get());
        view.setWindowTitle(QStringLiteral("Glintara Settings"));
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view, HvnTest::deadlineMs()));
        // The stored key comes into the field as the view appears; what is typed comes after.
        if (m->hasClaudeKey()) QTRY_VERIFY(!view.keyField()->text().isEmpty());
        // Twice: the same result is said again when it comes again.
        for (int round = 1; round <= 2; ++round) {
            view.keyField()->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(view.keyField()->hasFocus());
            view.keyField()->setText(key);
            (void)announcedUpToNow(&view);
            if (byReturn) {
                QVERIFY(HvnTest::press(QStringLiteral("Return"), Qt::Key_Return));
            } else {
                QVERIFY(HvnTest::press(QStringLiteral("Tab"), Qt::Key_Tab));
                QCOMPARE(m_reader.focusOn(QStringLiteral("Save")).value("name").toString(),
                         QStringLiteral("Save"));
                QVERIFY(HvnTest::press(QStringLiteral("space"), Qt::Key_Space));
            }
            QStringList said;
            QVERIFY2(HvnTest::hearAnnouncement(
                         m_reader, [&](const QString &t) { return t == note; }, &said),
                     qPrintable(said.join(u'|')));
            QCOMPARE(view.keyNote()->text(), note);
            said += announcedUpToNow(&view);
            QVERIFY2(said.count(note) == 1,
                     qPrintable(QStringLiteral("round %1: ").arg(round) + said.join(u'|')));
        }
    }

    // A to-do with a reminder: "From" and its source only where there is one (a window without a
    // name is none).
    void sourceShownOnlyWhenThere_data() {
        QTest::addColumn<bool>("hasSource");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no source") << false << QString() << QString();
        QTest::newRow("an empty source") << true << QString() << QString();
        QTest::newRow("a blank source") << true << "  " << QString();
        QTest::newRow("from Files") << true << "Files"
                                    << "From Files";
    }
    void sourceShownOnlyWhenThere() {
        QFETCH(bool, hasSource);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        const std::optional<QString> from = hasSource ? std::optional<QString>(source) : std::nullopt;
        AppData data = m->data();
        Todo t;
        t.title = QStringLiteral("Read chapter 4");
        t.created = m->now();
        t.remindAt = m->now().addSecs(3600);
        t.from = from;
        data.todos = {t};
        m->setData(data);
        QWidget window;
        window.setWindowTitle(QStringLiteral("To-dos"));
        auto *list = new TodoList(m.get(), &window);
        window.resize(420, 300);
        list->resize(420, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        QStringList texts;
        QVERIFY(QTest::qWaitFor(
            [&] {
                texts.clear();
                for (const QJsonValue &w : m_reader.ask("windows").value("windows").toArray())
                    if (w.toObject().value("name").toString() == QLatin1String("To-dos"))
                        for (const QJsonValue &text : w.toObject().value("texts").toArray())
                            texts << text.toObject().value("text").toString();
                return texts.contains(t.title);
            },
            HvnTest::deadlineMs()));
        const QStringList sources = texts.filter(QRegularExpression(QStringLiteral("^\\s*From\\b")));
        QCOMPARE(sources, shown.isEmpty() ? QStringList() : QStringList{shown});
    }
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TstGlintaraHeard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_glintara_heard.moc"
