// The hub window by keyboard alone under X (Xvfb), with real key presses from xdotool: Alt and a
// letter open each menu of the menu bar, and the arrow keys walk the sidebar.
#include "Platform/Defaults.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;

namespace {

bool run(const QStringList &args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

QAbstractButton *sidebarRow(QWidget *window, const QString &title) {
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isCheckable() && b->text() == title) return b;
    return nullptr;
}

} // namespace

class TstHubKeys : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;

    HubWindow *window() const { return m_delegate->window(); }
    void activate() {
        window()->raise();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(QFile::copy(HVN_FIXTURES "/hub/data.json", m_data.filePath("data.json")));
        QFile::setPermissions(m_data.filePath("data.json"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("BQ_DATA_DIR", m_data.path().toLocal8Bit());
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        m_delegate->show(HubPage::home);
    }
    void cleanupTestCase() { delete m_delegate; }

    // Each menu has its own letter, and Alt with it opens that menu.
    void altAndALetterOpensEachMenu_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("menu");
        QTest::newRow("app") << "a"
                             << "H&alvenor";
        QTest::newRow("edit") << "e"
                              << "&Edit";
        QTest::newRow("go") << "g"
                            << "&Go";
        QTest::newRow("window") << "w"
                                << "&Window";
        QTest::newRow("help") << "h"
                              << "&Help";
    }
    void altAndALetterOpensEachMenu() {
        QFETCH(QString, letter);
        QFETCH(QString, menu);
        QStringList keys;
        for (QAction *a : window()->menuBar()->actions()) {
            const QString key = QKeySequence::mnemonic(a->text()).toString();
            QVERIFY2(!key.isEmpty(), qPrintable(a->text()));
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys << key;
        }
        activate();
        QVERIFY(run({"xdotool", "key", "--clearmodifiers", "alt+" + letter}));
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(open->title(), menu);
        QVERIFY(run({"xdotool", "key", "Escape"}));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // Down and Up move through the sidebar's pages, the focus going along, whether the sidebar was
    // reached by Tab or a page was just picked there with the mouse.
    void arrowsWalkTheSidebar_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("after Tab") << false;
        QTest::newRow("after a click") << true;
    }
    void arrowsWalkTheSidebar() {
        QFETCH(bool, byMouse);
        m_delegate->show(HubPage::settings);
        activate();
        QAbstractButton *home = sidebarRow(window(), "Home");
        QVERIFY(home);
        if (byMouse) {
            const QPoint at = home->mapToGlobal(home->rect().center());
            QVERIFY(run(
                {"xdotool", "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
            QTRY_COMPARE(window()->shownPage(), HubPage::home);
            // No ring for a click; the first key brings it.
            QTRY_VERIFY(home->hasFocus());
            const QImage clicked = home->grab().toImage();
            home->clearFocus();
            QCOMPARE(home->grab().toImage(), clicked);
            home->setFocus(Qt::MouseFocusReason);
        } else {
            m_delegate->show(HubPage::home);
            home->setFocus(Qt::TabFocusReason);
        }
        QTRY_VERIFY(home->hasFocus());
        QVERIFY(run({"xdotool", "key", "Down"}));
        QTRY_COMPARE(window()->shownPage(), HubPage::calendar);
        QTRY_VERIFY(sidebarRow(window(), "Bellquill")->hasFocus());
        QVERIFY(run({"xdotool", "key", "Down"}));
        QTRY_COMPARE(window()->shownPage(), HubPage::email);
        QVERIFY(run({"xdotool", "key", "Up", "Up"}));
        QTRY_COMPARE(window()->shownPage(), HubPage::home);
        QTRY_VERIFY(home->hasFocus());
    }
};

QTEST_MAIN(TstHubKeys)
#include "tst_hub_keys.moc"
