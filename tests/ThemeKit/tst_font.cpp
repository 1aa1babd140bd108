#include "ThemeKit/HVNFont.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ThemeKit;

// The registration happens once per process, so the cases run in this order on purpose.
class TstFont : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void bundledFaceLoads() {
        QVERIFY(!HVNFont::loaded().has_value());
        const QFont f = HVNFont::sans(13);
        QCOMPARE(HVNFont::loaded(), std::optional<bool>(true));
        QCOMPARE(f.family(), QStringLiteral("Inter"));
        QCOMPARE(f.pixelSize(), 13);
        QCOMPARE(f.weight(), QFont::Normal);
        QCOMPARE(QFontInfo(f).family(), QStringLiteral("Inter"));
        QCOMPARE(HVNFont::sans(20, QFont::Bold).weight(), QFont::Bold);
        QVERIFY(QFile::exists(QStringLiteral(":/hvn/fonts/Inter-LICENSE.txt")));
    }

    void fractionalSizes() {
        const QFont f = HVNFont::mono(10.5);
        QVERIFY(qAbs(QFontInfo(f).pixelSize() - 10.5) <= 0.5);
        QCOMPARE(HVNFont::sans(13.5).pixelSize(), -1); // set through points
        QVERIFY(qAbs(QFontMetricsF(HVNFont::sans(13.5)).height() -
                     QFontMetricsF(HVNFont::sans(13)).height()) < 2);
    }

    void monoIsTheSystemMonospacedFont() {
        const QFont f = HVNFont::mono(12);
        QCOMPARE(f.weight(), QFont::Medium);
        QCOMPARE(f.pixelSize(), 12);
        QVERIFY(QFontInfo(f).fixedPitch());
        QCOMPARE(f.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QVERIFY(f.family() != QStringLiteral("Inter"));
    }

    void alreadyKnownFaceCountsAsLoaded() {
        // The file doesn't register (it isn't a font), but the face is known already.
        const QString bogus = m_dir.filePath(QStringLiteral("not-a-font.ttf"));
        QFile out(bogus);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("this is not a font");
        out.close();
        HVNFont::resetForTest(bogus);
        HVNFont::registerFont();
        QCOMPARE(HVNFont::loaded(), std::optional<bool>(true));
    }

    void missingFileFallsBackToTheSystemFontForGood() {
        const QString missing = m_dir.filePath(QStringLiteral("missing.ttf"));
        HVNFont::resetForTest(missing);
        const QFont f = HVNFont::sans(13);
        QCOMPARE(HVNFont::loaded(), std::optional<bool>(false));
        QCOMPARE(f.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(f.pixelSize(), 13);
        QCOMPARE(f.weight(), QFont::Normal);
        // A font file appearing later changes nothing: registration isn't tried again.
        QVERIFY(QFile::copy(HVNFont::resourcePath(), missing));
        QCOMPARE(HVNFont::sans(13).family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(HVNFont::loaded(), std::optional<bool>(false));
        QCOMPARE(HVNFont::mono(12).family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }
};

QTEST_MAIN(TstFont)
#include "tst_font.moc"
