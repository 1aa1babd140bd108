/*
 * Checks that widgets saved as pictures come out in the right size and colours, that a save into a
 * missing folder leaves nothing on disk, and that the widget gets its earlier state back. The
 * pictures go to one temporary folder that the tests share, and are read back with QImage where
 * pixels matter or QImageReader where the size is enough. The last tests turn to menu items: the
 * shortcut made from a key text, and the closure that a trigger runs.
 */
#include "ThemeKit/Card.h"
#include "ThemeKit/Dropdown/HVNMenuItem.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNSnapshot.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

using namespace ThemeKit;

// Lets the enum travel through the test table as a column type, for addColumn and QFETCH.
Q_DECLARE_METATYPE(ThemeKit::ThemeAppearance)

class TstSnapshot : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // The pixel size is the 640 by 400 asked for times the scale, so scale 2 gives 1280 by 800.
    // Pinned rows give the application the opposite appearance, so a pin that was ignored would
    // show up as the wrong colour.
    void cardPicture_data() {
        QTest::addColumn<ThemeAppearance>("pinned");
        QTest::addColumn<ThemeAppearance>("app");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<bool>("dark");
        QTest::newRow("pinned dark, scale 1")
            << ThemeAppearance::Dark << ThemeAppearance::Light << 1.0 << QSize(640, 400) << true;
        QTest::newRow("pinned dark, scale 2")
            << ThemeAppearance::Dark << ThemeAppearance::Light << 2.0 << QSize(1280, 800) << true;
        QTest::newRow("pinned light, scale 2")
            << ThemeAppearance::Light << ThemeAppearance::Dark << 2.0 << QSize(1280, 800) << false;
        QTest::newRow("app light, scale 2")
            << ThemeAppearance::System << ThemeAppearance::Light << 2.0 << QSize(1280, 800) << false;
        QTest::newRow("app dark, scale 1")
            << ThemeAppearance::System << ThemeAppearance::Dark << 1.0 << QSize(640, 400) << true;
    }
    void cardPicture() {
        QFETCH(ThemeAppearance, pinned);
        QFETCH(ThemeAppearance, app);
        QFETCH(qreal, scale);
        QFETCH(QSize, pixels);
        QFETCH(bool, dark);
        Theme::shared().setAppearance(app);
        Card card;
        card.body()->addWidget(new Label(QStringLiteral("Homework due Friday")));
        // System stands for no pin here: the card is left alone and the application's appearance
        // decides.
        if (pinned != ThemeAppearance::System) hvnTheme(&card, pinned);
        const QString path = m_dir.filePath(QStringLiteral("card.png"));
        QVERIFY(HVNSnapshot::save(&card, QSizeF(640, 400), path, scale));
        const QImage img(path);
        QCOMPARE(img.size(), pixels);
        QCOMPARE(img.pixelColor(0, 0), HVN::bg().resolve(dark));
        QCOMPARE(img.pixelColor(pixels.width() - 1, pixels.height() - 1), HVN::bg().resolve(dark));
        // The corners show the background around the card; this point, halfway across and three
        // quarters down, lies on the card's own surface.
        QCOMPARE(img.pixelColor(pixels.width() / 2, pixels.height() * 3 / 4), HVN::surface().resolve(dark));
        // The shot leaves the widget as it found it: hidden, and free to be shown on screen later.
        QVERIFY(!card.isVisible());
        QVERIFY(!card.testAttribute(Qt::WA_DontShowOnScreen));
    }

    void missingFolderWritesNothing() {
        Card card;
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/card.png"));
        QVERIFY(!HVNSnapshot::save(&card, QSizeF(100, 80), path, 2));
        QVERIFY(!QFile::exists(path));
        // Looks at the topmost missing folder, so a save that created only part of the path is
        // caught too.
        QVERIFY(!QDir(m_dir.filePath(QStringLiteral("no"))).exists());
        QVERIFY(!HVNSnapshot::save(&card, path));
    }

    void replacesAnExistingFile() {
        const QString path = m_dir.filePath(QStringLiteral("old.png"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a picture");
        old.close();
        Card card;
        // The old bytes are no picture, so a readable size afterwards proves they were replaced.
        QVERIFY(HVNSnapshot::save(&card, QSizeF(120, 90), path, 1));
        QCOMPARE(QImageReader(path).size(), QSize(120, 90));
    }

    void timersRunWhileItSettles() {
        Label label(QStringLiteral("Loading…"));
        // The text changes only if save() keeps the event loop running for these 100 ms before it
        // returns.
        QTimer::singleShot(100, &label, [&label] { label.setText(QStringLiteral("Ready")); });
        QVERIFY(HVNSnapshot::save(&label, QSizeF(200, 40), m_dir.filePath(QStringLiteral("label.png")), 1));
        QCOMPARE(label.fullText(), QStringLiteral("Ready"));
    }

    void childViewKeepsItsPlace() {
        QWidget parent;
        parent.resize(400, 300);
        auto *card = new Card(&parent);
        card->setGeometry(10, 10, 50, 40);
        const QString path = m_dir.filePath(QStringLiteral("child.png"));
        // The child is drawn at 300 by 200 although its parent gives it 50 by 40, and must have
        // that geometry back afterwards.
        QVERIFY(HVNSnapshot::save(card, QSizeF(300, 200), path, 1));
        QCOMPARE(QImageReader(path).size(), QSize(300, 200));
        QCOMPARE(card->geometry(), QRect(10, 10, 50, 40));
    }

    void viewAsItIs() {
        // Never shown: no window to take a pixel ratio from, so 2.
        Card card;
        card.resize(100, 50);
        const QString path = m_dir.filePath(QStringLiteral("now.png"));
        QVERIFY(HVNSnapshot::save(&card, path));
        QCOMPARE(QImageReader(path).size(), QSize(200, 100));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card, HvnTest::deadlineMs()));
        // On screen the window's own pixel ratio counts, which is 1 here, so the same 100 by 50
        // card gives half the width and height of the earlier picture.
        QVERIFY(HVNSnapshot::save(&card, path));
        QCOMPARE(QImageReader(path).size(), QSize(100, 50));
    }

    void menuItemKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("none") << "" << QKeySequence();
        QTest::newRow("letter") << "q" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        // The capital adds Shift: "N" becomes Ctrl+Shift+N, while "q" is plain Ctrl+Q.
        QTest::newRow("capital letter") << "N" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
        QTest::newRow("comma") << "," << QKeySequence(Qt::CTRL | Qt::Key_Comma);
        QTest::newRow("digit") << "3" << QKeySequence(Qt::CTRL | Qt::Key_3);
    }
    void menuItemKeys() {
        QFETCH(QString, key);
        QFETCH(QKeySequence, shortcut);
        HVNMenuItem item(QStringLiteral("Open Halvenor"), key, [] {});
        QCOMPARE(item.shortcut(), shortcut);
        QCOMPARE(item.text(), QStringLiteral("Open Halvenor"));
    }

    void menuItemRunsItsClosureOncePerChoice() {
        int runs = 0;
        QMenu menu;
        // The closure holds a reference to runs, which is declared before the menu and so outlives
        // the item that the menu owns.
        auto *item = new HVNMenuItem(
            QStringLiteral("Check for Updates…"), [&runs] { ++runs; }, &menu);
        menu.addAction(item);
        item->trigger();
        QCOMPARE(runs, 1);
        item->trigger();
        QCOMPARE(runs, 2);
        // A disabled item isn't chosen.
        item->setEnabled(false);
        item->trigger();
        QCOMPARE(runs, 2);
    }
};

HVN_THEME_TEST_MAIN(TstSnapshot)
#include "tst_snapshot.moc"
