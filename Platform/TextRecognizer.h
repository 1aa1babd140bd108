#pragma once
// Text recognition with Tesseract (English, LSTM). The engine costs some 100 MB and a fifth of a second to
// load, so it is made on the first reading and let go once it has not been used for a while (a minute
// unless set otherwise): an idle app holds none of it. The library itself is opened on the first
// reading; one that cannot be loaded reads nothing. Readings may come from any thread; they are run
// one at a time on the one engine. The picture stays in memory.
#include "Platform/RecognizedPiece.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace Platform {

class TextRecognizer : public QObject {
    Q_OBJECT
public:
    // Lives on the main thread; made on first use.
    static TextRecognizer &shared();
    ~TextRecognizer() override;

    // The lines read off the picture with their boxes, in the engine's order. Blocks; call it off the
    // main thread. A picture that can't be read gives no pieces.
    QList<RecognizedPiece> recognize(const QImage &image);

    // recognize() on the one reading thread, then the texts trimmed of blanks (never of line breaks),
    // empty ones dropped, in reading order. Never fails.
    static QCoro::Task<QStringList> readLines(QImage image);
    // The same steps, blocking on the calling thread.
    QStringList lines(const QImage &image);

    bool isLoaded() const;
    // How long the engine may sit unused before it is let go.
    void setReleaseDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds releaseDelay() const { return m_delay; }
    // Lets the engine go now (after a reading that runs).
    void release();

signals:
    void released();

private:
    TextRecognizer();
    bool ensureLoaded();
    void armRelease();
    void releaseIfIdle();

    mutable QMutex m_mutex;
    tesseract::TessBaseAPI *m_api = nullptr;
    std::chrono::steady_clock::time_point m_lastUse;
    std::chrono::milliseconds m_delay{60000};
    QTimer m_timer;
};

} // namespace Platform
