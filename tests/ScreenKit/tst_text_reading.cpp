// Real Tesseract on rendered UI text, and the engine's life: loaded on first use, let go when idle.
#include "Platform/PeakMemory.h"
#include "Platform/TextRecognizer.h"
#include "ScreenKit/Capture/Reader.h"
#include "TextFixture.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Pictures drawn by TextFixture or filled by hand go through Reader::lines, and QCoro::waitFor
// holds each slot until the lines are there. The slots share one process-wide TextRecognizer, so
// whether it is loaded and how long it waits before release carry over from one slot to the next.
// Qt Test runs slots in the order they are declared, and the memory slot relies on that: it needs
// an engine that nothing has loaded yet.
class TstTextReading : public QObject {
    Q_OBJECT
private slots:
    // First, while nothing of Tesseract is loaded yet: what a reading leaves once the engine is let go.
    void engineMemoryIsGivenBack() {
        if (!PeakMemory::measurable) QSKIP("a sanitized build's memory says nothing");
        Platform::TextRecognizer &engine = Platform::TextRecognizer::shared();
        QVERIFY(!engine.isLoaded());
        const QImage picture = TextFixture::render(TextFixture::panels(), 1920);
        // Taken after the picture is rendered, so the picture's own memory is in both figures and
        // does not count as something the engine left behind.
        const qint64 before = PeakMemory::resident();
        QVERIFY(!QCoro::waitFor(ScreenKit::Reader::lines(picture)).isEmpty());
        const qint64 loaded = PeakMemory::resident();
        engine.release();
        const qint64 after = PeakMemory::resident();
        qInfo("resident %.1f MiB, %.1f with the engine, %.1f once it is let go", before / 1048576.0,
              loaded / 1048576.0, after / 1048576.0);
        // The limit is 6 MiB, strictly: growth from 100 to 105 MiB passes, to 106 fails. The
        // figure with the engine loaded is only logged.
        QVERIFY2(after - before < 6 * 1048576, qPrintable(QString::number((after - before) / 1048576.0)));
    }

    void readsRenderedPanels() {
        const QList<TextFixture::Panel> panels = TextFixture::panels();
        QVERIFY(!panels.isEmpty());
        const QImage picture = TextFixture::render(panels);
        picture.save(QStringLiteral(HVN_BUILD_DIR "/ocr-panels.png"));
        const QStringList expected = TextFixture::expectedLines(panels);
        const QStringList got = QCoro::waitFor(ScreenKit::Reader::lines(picture));
        const double accuracy = TextFixture::accuracy(expected, got);
        // An expected line counts as exact wherever it turns up in the result, so this number says
        // nothing about order.
        qInfo("character accuracy %.4f over %lld characters, %lld of %lld lines exact", accuracy,
              qlonglong(expected.join('\n').size()),
              qlonglong(std::count_if(expected.begin(), expected.end(),
                                      [&](const QString &l) { return got.contains(l); })),
              qlonglong(expected.size()));
        if (got != expected) qInfo().noquote() << "read:\n " << got.join("\n  ");
        // A failed QCOMPARE leaves the slot, so at(1) below is reached only with as many lines as
        // expected.
        QCOMPARE(got.size(), expected.size());
        QVERIFY2(accuracy >= 0.97, qPrintable(QString::number(accuracy)));
        // Both columns of a row come back as one line, left column first.
        QVERIFY(got.at(1).startsWith(QStringLiteral("From: Marcus Lee   ")));
    }

    void nothingToRead_data() {
        QTest::addColumn<QImage>("picture");
        QImage blank(400, 300, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::newRow("blank") << blank;
        QTest::newRow("null") << QImage();
        QTest::newRow("one pixel") << QImage(1, 1, QImage::Format_RGB32);
    }
    void nothingToRead() {
        QFETCH(QImage, picture);
        QCOMPARE(QCoro::waitFor(ScreenKit::Reader::lines(picture)), QStringList());
    }

    void engineIsLetGoWhenIdle() {
        Platform::TextRecognizer &engine = Platform::TextRecognizer::shared();
        engine.release();
        QVERIFY(!engine.isLoaded());
        // Made after the explicit release, so a signal from that one cannot spoil the count of 0
        // below.
        QSignalSpy released(&engine, &Platform::TextRecognizer::released);

        QImage picture(200, 40, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QCoro::waitFor(ScreenKit::Reader::lines(picture));
        QVERIFY(engine.isLoaded());
        // qWait keeps the event loop running, so a release timer that was due could fire here.
        QTest::qWait(300);
        QVERIFY(engine.isLoaded());
        QCOMPARE(released.count(), 0);
        // A shorter delay counts from the last reading.
        engine.setReleaseDelay(200ms);
        QVERIFY(released.wait(5000));
        QVERIFY(!engine.isLoaded());
        // Loaded again on the next reading.
        QCoro::waitFor(ScreenKit::Reader::lines(picture));
        QVERIFY(engine.isLoaded());
        // The engine outlives this slot, so the 200 ms delay must not stay in force for the next
        // one.
        engine.setReleaseDelay(60s);
    }

    void recognitionRunsOffTheMainThread() {
        QImage picture = TextFixture::render(TextFixture::panels().mid(0, 1));
        QThread *main = QThread::currentThread();
        bool ticked = false;
        // The timer needs a running event loop. waitFor starts one only if the reading has not
        // finished when the call returns, so a reading done wholly on this thread would leave
        // ticked false.
        QTimer::singleShot(0, [&] { ticked = QThread::currentThread() == main; });
        QCoro::waitFor(ScreenKit::Reader::lines(picture));
        // The main loop ran while the picture was read.
        QVERIFY(ticked);
    }
};

QTEST_MAIN(TstTextReading)
#include "tst_text_reading.moc"
