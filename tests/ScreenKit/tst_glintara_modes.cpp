// The screen tool's test modes, run as the hub runs the tool, with their exact output lines: the
// capture test on the real X11 screen under openbox, with and without another program's window in
// front, the image test on PNG fixtures, the Claude test against a loopback server that answers
// 401, the ask test with and without the loopback model server, and the snapshot mode's twelve
// pictures.
#include "AssistantFixture.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/RunningApp.h"
#include "ScreenClient.h"
#include "ScreenKit/Capture/Reader.h"
#include "ScreenKit/Core/Bullets.h"
#include "ScreenKit/Core/ClaudeChat.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Core/Storage.h"
#include "servers/FakeHttpServer.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenKit;
namespace F = AssistantFixture;

namespace {

const QStringList pictureLines{"Unit 4 quiz on Friday at 3:00 PM", "Email ms.ortiz@school.edu with questions",
                               "Notes at https://example.com/cells"};

// The lines the image test prints after its reading line, for what the reader reads in the picture.
QStringList readingReport(const QStringList &lines) {
    QStringList out;
    for (const QString &l : lines)
        out << QStringLiteral("  | ") + l;
    for (const Found &f : Reader::found(lines)) {
        static const char *names[] = {"link", "email", "phone", "date"};
        QString line =
            QStringLiteral("  found ") + QLatin1String(names[int(f.kind)]) + QStringLiteral(": ") + f.text;
        if (f.date)
            line += QStringLiteral(" → ") + QLocale().toString(f.date->toLocalTime(), QLocale::ShortFormat);
        out << line;
    }
    return out;
}

} // namespace

class TestGlintaraModes : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    FakeHttpServer m_claude;
    FakeHttpServer m_local;
    QString m_picture;
    QString m_blank;

    struct Run {
        QStringList lines;
        int exitCode = -1;
    };

    Run run(const QMap<QString, QString> &vars, const QStringList &unset = {}, int timeoutMs = 60000) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : unset)
            env.remove(name);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
        for (auto it = vars.begin(); it != vars.end(); ++it)
            env.insert(it.key(), it.value());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.setProgram(QStringLiteral(HVN_GLINTARA_TOOL));
        QSignalSpy finished(&p, &QProcess::finished);
        p.start();
        // The loopback servers answer from this process's event loop while the tool runs.
        if (!finished.wait(timeoutMs)) {
            p.kill();
            p.waitForFinished();
        }
        Run r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (out.endsWith(u'\n')) out.chop(1);
        r.lines = out.split(u'\n');
        return r;
    }

    // The image test's reading line and report; checks and drops them.
    void expectReading(QStringList &lines, const QStringList &read) {
        QVERIFY(!lines.isEmpty());
        const QRegularExpression reading(
            QStringLiteral("^OCR: %1 lines, (\\d+) words in \\d+\\.\\d\\ds$").arg(read.size()));
        const auto m = reading.match(lines.takeFirst());
        QVERIFY2(m.hasMatch(), qPrintable(m.captured(0)));
        int words = 0;
        for (const QString &l : read)
            words += int(l.split(u' ', Qt::SkipEmptyParts).size());
        QCOMPARE(m.captured(1).toInt(), words);
        const QStringList report = readingReport(read);
        QCOMPARE(lines.mid(0, report.size()), report);
        lines = lines.mid(report.size());
    }

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
        m_picture = m_dir.filePath(QStringLiteral("unit4.png"));
        QVERIFY(F::picture(pictureLines).save(m_picture));
        m_blank = m_dir.filePath(QStringLiteral("blank.png"));
        QImage blank(400, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(blank.save(m_blank));
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, m_claude.base());
        m_claude.onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(
                401, "{\"type\":\"error\",\"error\":{\"type\":\"authentication_error\"}}");
        });
        // No model server unless a case starts one.
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:9"));
    }

    void claudeTest() {
        Run r = run({{"GT_TEST_IMAGE", m_picture}, {"GT_CLAUDE_TEST", ""}, {"QT_QPA_PLATFORM", "offscreen"}});
        QCOMPARE(r.exitCode, 0);
        expectReading(r.lines, pictureLines);
        const std::optional<QByteArray> jpeg = ClaudeChat::jpeg(QImageReader(m_picture).read());
        QCOMPARE(r.lines,
                 (QStringList{QString(),
                              QStringLiteral("Claude with a fake key (should say the key wasn’t accepted):"),
                              QStringLiteral("  → ") + ClaudeChat::httpProblem(401, QString()),
                              QStringLiteral("Picture sent as JPEG: %1 bytes").arg(jpeg->size())}));
        QCOMPARE(m_claude.requests.size(), 1);
        QCOMPARE(m_claude.requests[0].headers.value("x-api-key").size(), 21);
    }

    void unopenablePicture() {
        const QString missing = m_dir.filePath(QStringLiteral("missing.png"));
        const Run r =
            run({{"GT_TEST_IMAGE", missing}, {"GT_CLAUDE_TEST", ""}, {"QT_QPA_PLATFORM", "offscreen"}});
        QCOMPARE(r.lines, QStringList{QStringLiteral("Couldn’t open ") + missing});
        QCOMPARE(r.exitCode, 0);
    }

    void askWithoutModelServer() {
        Run r = run({{"GT_TEST_IMAGE", m_blank}, {"GT_TEST_ASK", ""}, {"QT_QPA_PLATFORM", "offscreen"}});
        QVERIFY(!r.lines.isEmpty());
        QVERIFY2(QRegularExpression(QStringLiteral("^OCR: 0 lines, 0 words in \\d+\\.\\d\\ds$"))
                     .match(r.lines[0])
                     .hasMatch(),
                 qPrintable(r.lines[0]));
        QCOMPARE(r.lines.size(), 2);
        QVERIFY2(r.lines[1].startsWith(QStringLiteral("On-device AI not available: ")),
                 qPrintable(r.lines[1]));
        QVERIFY(r.lines[1].size() > 40);
    }

    void askWithModelServer() {
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, m_local.base());
        m_local.onRequest([](const FakeHttpServer::Request &req) {
            if (req.path == "/v1/models")
                return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::chunked(200,
                                           {{F::localChunk("- Read chapter 7\n"), 0},
                                            {F::localChunk("- Quiz Friday"), 20},
                                            {F::localEnd(), 10}},
                                           "text/event-stream");
        });
        Run r = run({{"GT_TEST_IMAGE", m_picture}, {"QT_QPA_PLATFORM", "offscreen"}});
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:9"));
        expectReading(r.lines, pictureLines);
        const QList<QuickAction> &actions = QuickAction::all();
        const QStringList questions{actions[0].prompt, actions[3].prompt,
                                    QStringLiteral("When is the quiz, and what's on it?")};
        const QRegularExpression summary(
            QStringLiteral("^\\((\\d+) live updates, \\d+\\.\\ds; bullets: 2\\)$"));
        for (const QString &q : questions) {
            QCOMPARE(r.lines.value(0), QString());
            QCOMPARE(r.lines.value(1), QStringLiteral(">>> ") + q);
            QCOMPARE(r.lines.value(2), QStringLiteral("- Read chapter 7"));
            QCOMPARE(r.lines.value(3), QStringLiteral("- Quiz Friday"));
            const auto m = summary.match(r.lines.value(4));
            QVERIFY2(m.hasMatch(), qPrintable(r.lines.value(4)));
            QVERIFY(m.captured(1).toInt() >= 2);
            r.lines = r.lines.mid(5);
        }
        QVERIFY(r.lines.isEmpty());
    }

    void snapshotMode() {
        const QString dir = m_dir.filePath(QStringLiteral("shots"));
        QDir().mkpath(dir);
        const QString data = m_dir.filePath(QStringLiteral("own-data"));
        Run r = run({{"GT_TEST_IMAGE", m_picture},
                     {"GT_SNAPSHOT_DIR", dir},
                     {"GT_CLAUDE_TEST", ""},
                     {"GT_DATA_DIR", data},
                     {"QT_QPA_PLATFORM", "offscreen"}},
                    {}, 90000);
        expectReading(r.lines, pictureLines);
        const QStringList names{"1-welcome",    "2-actions",      "2-actions-light", "3-thinking",
                                "4-answer",     "4-answer-light", "site-panel",      "site-panel-dark",
                                "5-permission", "6-todos",        "6-todos-empty",   "7-settings"};
        QStringList saved;
        for (const QString &n : names)
            saved << QStringLiteral("saved ") + n + QStringLiteral(".png");
        QCOMPARE(r.lines, saved);
        for (const QString &n : names) {
            QImage png(QDir(dir).filePath(n + QStringLiteral(".png")));
            QVERIFY2(!png.isNull(), qPrintable(n));
            if (n.startsWith(QLatin1String("site-panel"))) {
                QVERIFY(png.hasAlphaChannel());
                QCOMPARE(qAlpha(png.pixel(1, 1)), 0);
            } else if (n != QLatin1String("7-settings")) {
                QCOMPARE(png.pixelColor(2, 2).rgb(), QColor::fromRgbF(0.42f, 0.48f, 0.60f).rgb());
            }
        }
        QCOMPARE(QImage(QDir(dir).filePath("7-settings.png")).width(), 520);
        // The caller's own data folder is kept and took the test's data; no scratch folder was made.
        const QJsonObject stored = QJsonDocument::fromJson([&] {
                                       QFile f(data + QStringLiteral("/data.json"));
                                       f.open(QIODevice::ReadOnly);
                                       return f.readAll();
                                   }())
                                       .object();
        QVERIFY(stored.value("settings").toObject().value("welcomed").toBool());
        QVERIFY(stored.value("todos").toArray().isEmpty());

        // A missing folder: nothing saved, and the tool still ends.
        r = run({{"GT_TEST_IMAGE", m_picture},
                 {"GT_SNAPSHOT_DIR", m_dir.filePath(QStringLiteral("nowhere"))},
                 {"QT_QPA_PLATFORM", "offscreen"}},
                {}, 90000);
        QCOMPARE(r.exitCode, 0);
        expectReading(r.lines, pictureLines);
        QVERIFY(r.lines.isEmpty() || r.lines == QStringList{QString()});
        // Without GT_DATA_DIR the data went to the scratch folder under the temporary directory.
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("tmp/glintara-test/data.json"))));
    }

    // Under Xvfb with openbox: the real screen, with nothing in front, and with another program's
    // window in front (one that names its process, as every Qt window does), whose picture the first
    // pass takes before the second takes the whole screen.
    void captureTest_data() {
        QTest::addColumn<bool>("frontWindow");
        QTest::newRow("nothing in front") << false;
        QTest::newRow("a window with a process id in front") << true;
    }
    void captureTest() {
        QFETCH(bool, frontWindow);
        std::optional<ScreenClient> other;
        if (frontWindow) {
            other.emplace(QStringList{"--name", "Notes", "--lines", pictureLines.join('|'), "700x300+60+80"});
            QVERIFY(other->pid > 0);
            QTRY_VERIFY(Platform::RunningApp::frontmost() &&
                        Platform::RunningApp::frontmost()->pid == other->pid);
        } else {
            QVERIFY(!Platform::RunningApp::frontmost());
        }
        // The capture test wins over the image test and sets no scratch.
        const Run r = run({{"GT_CAPTURE_TEST", ""}, {"GT_TEST_IMAGE", m_picture}}, {"QT_QPA_PLATFORM"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines.size(), 2);
        const QRegularExpression line(
            QStringLiteral("^(front window|whole screen): (\\d+)×(\\d+) px, got a (window|screen), (\\d+) "
                           "lines read, \\d+\\.\\d\\ds$"));
        const QRegularExpressionMatch first = line.match(r.lines[0]);
        QVERIFY2(first.hasMatch(), qPrintable(r.lines[0]));
        QCOMPARE(first.captured(1), QStringLiteral("front window"));
        if (frontWindow) {
            QCOMPARE(first.captured(4), QStringLiteral("window"));
            QCOMPARE(first.captured(2).toInt(), 700);
            QCOMPARE(first.captured(3).toInt(), 300);
            QCOMPARE(first.captured(5).toInt(), pictureLines.size());
        } else {
            QCOMPARE(first.captured(4), QStringLiteral("screen"));
        }
        const QRegularExpressionMatch second = line.match(r.lines[1]);
        QVERIFY2(second.hasMatch(), qPrintable(r.lines[1]));
        QCOMPARE(second.captured(1), QStringLiteral("whole screen"));
        QCOMPARE(second.captured(4), QStringLiteral("screen"));
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(QSize(second.captured(2).toInt(), second.captured(3).toInt()), screen);
    }

    void snapshotWithoutPictureOnlySaysSo() {
        // The hub skips its one-copy check for this variable: the tool must not launch beside the
        // user's own copy, on its data.
        const QString shots = m_dir.filePath(QStringLiteral("shots-without-picture"));
        const QString data = m_dir.filePath(QStringLiteral("data-without-picture"));
        QVERIFY(QDir().mkpath(shots));
        const Run r =
            run({{"GT_SNAPSHOT_DIR", shots}, {"GT_DATA_DIR", data}, {"QT_QPA_PLATFORM", "offscreen"}},
                {"GT_TEST_IMAGE"}, 30000);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines, QStringList{QStringLiteral("GT_SNAPSHOT_DIR needs GT_TEST_IMAGE, the picture that "
                                                     "stands in for the screen: no pictures saved.")});
        QVERIFY(QDir(shots).isEmpty());
        QVERIFY(!QFileInfo::exists(data));
    }

    void noTestVariablesLaunchNormally() {
        // GT_CLAUDE_TEST without GT_TEST_IMAGE: the tool launches as usual and keeps running.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        env.insert(QStringLiteral("GT_CLAUDE_TEST"), QString());
        env.insert(QStringLiteral("GT_DATA_DIR"), m_dir.filePath(QStringLiteral("normal")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HVN_GLINTARA_TOOL), QStringList{});
        QVERIFY(p.waitForStarted());
        QVERIFY(!p.waitForFinished(2500));
        QVERIFY(p.readAllStandardOutput().isEmpty());
        p.kill();
        p.waitForFinished();
    }
};

QTEST_MAIN(TestGlintaraModes)
#include "tst_glintara_modes.moc"
