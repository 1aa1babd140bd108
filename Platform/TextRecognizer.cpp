#include "Platform/TextRecognizer.h"

#include "Platform/ReadingOrder.h"
#include "Platform/Text.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QMutexLocker>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <malloc.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace Platform {

TextRecognizer &TextRecognizer::shared() {
    static TextRecognizer *instance = [] {
        auto *r = new TextRecognizer;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            r->moveToThread(app->thread());
            r->m_timer.moveToThread(app->thread());
        }
        return r;
    }();
    return *instance;
}

TextRecognizer::TextRecognizer() {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TextRecognizer::releaseIfIdle);
}

TextRecognizer::~TextRecognizer() {
    QMutexLocker lock(&m_mutex);
    if (m_api) m_api->End();
}

bool TextRecognizer::isLoaded() const {
    QMutexLocker lock(&m_mutex);
    return m_api != nullptr;
}

void TextRecognizer::setReleaseDelay(std::chrono::milliseconds delay) {
    {
        QMutexLocker lock(&m_mutex);
        m_delay = delay;
    }
    armRelease();
}

bool TextRecognizer::ensureLoaded() {
    if (m_api) return true;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // nullptr: the system's tessdata folder, or TESSDATA_PREFIX.
    if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        m_loadFailed = true;
        return false;
    }
    api->SetPageSegMode(tesseract::PSM_AUTO);
    // The engine's own warnings would end up on the app's standard error.
    api->SetVariable("debug_file", "/dev/null");
    m_api = std::move(api);
    return true;
}

QList<RecognizedPiece> TextRecognizer::recognize(const QImage &image) {
    QList<RecognizedPiece> pieces;
    if (image.isNull() || image.width() < 3 || image.height() < 3) return pieces;
    // Tesseract binarises a grey picture itself; light text on a dark ground is evened out per line.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    {
        QMutexLocker lock(&m_mutex);
        if (!ensureLoaded()) return pieces;
        // The engine's parallel loops ask for many threads that spin while they wait: on a busy machine a
        // reading then takes minutes instead of a fraction of a second. Let the runtime fit the number of
        // threads to the load.
        omp_set_dynamic(1);
        m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        m_api->SetSourceResolution(96);
        if (m_api->Recognize(nullptr) == 0) {
            const double w = grey.width(), h = grey.height();
            std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
            // The engine reads a row across the whole picture as one line even where it spans two columns
            // of a window; a gap of more than twice the line's height between two words parts them, as
            // they would be two labels on screen.
            QRect box;
            QStringList words;
            int lineHeight = 0;
            auto flush = [&] {
                if (!words.isEmpty())
                    pieces.append({QRectF(box.left() / w, 1.0 - (box.bottom() + 1) / h, box.width() / w,
                                          box.height() / h),
                                   words.join(QLatin1Char(' '))});
                words.clear();
                box = QRect();
            };
            if (it && !it->Empty(tesseract::RIL_WORD)) {
                do {
                    int x1, y1, x2, y2;
                    if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                        flush();
                        lineHeight =
                            it->BoundingBox(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) ? y2 - y1 : 0;
                    }
                    std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
                    if (!text || !it->BoundingBox(tesseract::RIL_WORD, &x1, &y1, &x2, &y2)) continue;
                    const QRect word(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
                    if (!words.isEmpty() && word.left() - box.right() > 2 * lineHeight) flush();
                    words.append(QString::fromUtf8(text.get()));
                    box = box.isNull() ? word : box.united(word);
                } while (it->Next(tesseract::RIL_WORD));
            }
            flush();
        }
        m_api->Clear();
        m_lastUse = std::chrono::steady_clock::now();
    }
    armRelease();
    return pieces;
}

QStringList TextRecognizer::lines(const QImage &image) {
    QList<RecognizedPiece> kept;
    for (RecognizedPiece &p : recognize(image)) {
        p.text = Text::trimBlanks(p.text);
        if (!p.text.isEmpty()) kept.append(p);
    }
    return ReadingOrder::order(kept);
}

QCoro::Task<QStringList> TextRecognizer::readLines(QImage image) {
    TextRecognizer *r = &shared();
    // The future is made outside the co_await: g++ 12 destroys a closure's captures twice when the
    // closure is a temporary inside a co_await expression, and a picture would be freed under the reader.
    QFuture<QStringList> future = QtConcurrent::run([r, image] { return r->lines(image); });
    QStringList lines = co_await future;
    co_return lines;
}

void TextRecognizer::armRelease() {
    // The timer lives on the main thread; readings run elsewhere.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMutexLocker lock(&m_mutex);
            if (!m_api) return;
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - m_lastUse);
            m_timer.start(std::max<std::chrono::milliseconds>(m_delay - idle, std::chrono::milliseconds(0)));
        },
        Qt::QueuedConnection);
}

void TextRecognizer::releaseIfIdle() {
    {
        QMutexLocker lock(&m_mutex);
        if (!m_api) return;
        if (std::chrono::steady_clock::now() - m_lastUse < m_delay) {
            lock.unlock();
            armRelease();
            return;
        }
    }
    release();
}

void TextRecognizer::release() {
    {
        QMutexLocker lock(&m_mutex);
        if (!m_api) return;
        m_api->End();
        m_api.reset();
    }
    // The engine's many small blocks go back to the system, not only to the allocator.
    malloc_trim(0);
    emit released();
}

} // namespace Platform
