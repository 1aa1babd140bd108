// The hub's words about the screen tool's shortcut, with the real tool: the Home card's blurb, the
// Glintara page's blurb and shortcut line, and the tray pop-up's screen row name the shortcut chosen
// in the tool's settings, or say where to open the panel without one. They follow a change at once,
// and after a restart they follow the stored choice, before and after the tool starts. Under Xvfb
// no window manager holds a key, so every shortcut registers.
//
// Each case runs this program twice more on one data folder, one process after the other: the first
// changes the shortcut in the running tool, the second starts afresh and reads the stored choice.
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Storage.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/ToolCard.h"
#include "main/Hub/ToolPage.h"
#include "main/Main/ScreenToolWiring.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace Halvenor;
namespace Glintara = ScreenKit::GlintaraTool;

namespace {

const char *stepVariable = "HVN_SHORTCUT_STEP";

// What the hub says about the shortcut in widgets made once (kept, as the hub window keeps its
// pages) and in a pop-up made now (made at each opening).
struct Watched {
    std::unique_ptr<ToolPage> page{ToolPage::screen(Hub::shared())};
    std::unique_ptr<ToolCard> card{new ToolCard(Hub::shared(), HubPage::screen)};

    QJsonObject texts() const {
        HubMenuView popup(
            Hub::shared(), [] {}, [](HubPage) {});
        return {{"page", page->findChild<QLabel *>(QStringLiteral("blurb"))->text()},
                {"line", page->footLine()},
                {"card", card->findChild<QLabel *>(QStringLiteral("blurb"))->text()},
                {"key", popup.screenKey()},
                {"caption", popup.screenCaption()}};
    }
};

// One process of a case. "change": the tool runs and the shortcut is chosen as its settings picker
// does (the data is saved at once). "restart": a fresh start with the stored choice.
int runStep(const QString &step, const QString &shortcut) {
    wireScreenTool();
    Hub::shared().set(HubPage::calendar, false); // the pop-up's school tab: a note, not the school tool
    Watched watched;
    QJsonObject out;
    if (step == QLatin1String("restart")) out.insert("before start", watched.texts());
    Glintara::start();
    ScreenKit::Assistant *a = Glintara::notifications()->a();
    if (step == QLatin1String("change")) {
        out.insert("before change", watched.texts());
        ScreenKit::Settings s = a->data().settings;
        s.shortcut = *ScreenKit::shortcutFromString(shortcut);
        a->setSettings(s);
    }
    out.insert("running", watched.texts());
    out.insert("problem", a->shortcutProblem().value_or(QString()));
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

class TstHubShortcutTexts : public QObject {
    Q_OBJECT

    static QString json(const QJsonValue &v) {
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }

    static QJsonObject step(const QString &dir, const QString &name, const QString &shortcut) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(stepVariable), name);
        env.insert(QStringLiteral("HVN_SHORTCUT"), shortcut);
        env.insert(QStringLiteral("GT_DATA_DIR"), dir);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

private slots:
    void followsTheChosenShortcut_data() {
        QTest::addColumn<QString>("shortcut"); // as stored
        QTest::addColumn<QString>("blurb");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        const QString rest =
            QStringLiteral(" and an assistant looks at your screen to summarize, explain, make to-dos, or "
                           "quiz you.");
        const QString change = QStringLiteral(" from any app (you can change it in its Settings).");
        const QString works = QStringLiteral("Works in any app, or click here");
        QTest::newRow("Alt Space") << "optionSpace" << QStringLiteral("Press Alt+Space") + rest
                                   << QStringLiteral("Shortcut: press Alt+Space") + change << "Alt Space"
                                   << works;
        QTest::newRow("Ctrl Alt S") << "ctrlOptionS" << QStringLiteral("Press Ctrl+Alt+S") + rest
                                    << QStringLiteral("Shortcut: press Ctrl+Alt+S") + change << "Ctrl Alt S"
                                    << works;
        QTest::newRow("Shift Ctrl Space")
            << "shiftCmdSpace" << QStringLiteral("Press Shift+Ctrl+Space") + rest
            << QStringLiteral("Shortcut: press Shift+Ctrl+Space") + change << "Shift Ctrl Space" << works;
        QTest::newRow("Off") << "off" << QStringLiteral("Open Glintara from the Halvenor tray icon") + rest
                             << QStringLiteral(
                                    "Shortcut: off. Open Glintara from the Halvenor tray icon (you "
                                    "can choose a shortcut in its Settings).")
                             << ""
                             << "Click to look at your screen and ask";
    }
    void followsTheChosenShortcut() {
        QFETCH(QString, shortcut);
        QFETCH(QString, blurb);
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        const QJsonObject expected{
            {"page", blurb}, {"line", line}, {"card", blurb}, {"key", key}, {"caption", caption}};
        QTemporaryDir dir;
        // The tool starts on another shortcut than the one chosen: Alt Space, or Off for Alt Space.
        const QString first =
            shortcut == QLatin1String("optionSpace") ? QStringLiteral("off") : QStringLiteral("optionSpace");
        QVERIFY(QDir().mkpath(dir.path()));
        QFile data(dir.filePath(QStringLiteral("data.json")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(QJsonDocument(QJsonObject{{"settings", QJsonObject{{"shortcut", first}}}}).toJson());
        data.close();

        const QJsonObject changed = step(dir.path(), QStringLiteral("change"), shortcut);
        QVERIFY2(!changed.isEmpty(), "the first process failed");
        QCOMPARE(changed.value("problem").toString(), QString());
        QVERIFY(json(changed.value("before change")) != json(expected));
        QCOMPARE(json(changed.value("running")), json(expected));

        const QJsonObject restarted = step(dir.path(), QStringLiteral("restart"), QString());
        QVERIFY2(!restarted.isEmpty(), "the second process failed");
        QCOMPARE(restarted.value("problem").toString(), QString());
        QCOMPARE(json(restarted.value("before start")), json(expected));
        QCOMPARE(json(restarted.value("running")), json(expected));
    }
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QString stepName = qEnvironmentVariable(stepVariable);
    if (!stepName.isEmpty()) return runStep(stepName, qEnvironmentVariable("HVN_SHORTCUT"));
    TstHubShortcutTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_shortcut_texts.moc"
