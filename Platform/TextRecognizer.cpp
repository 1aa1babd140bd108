#include "Platform/TextRecognizer.h"

#include "Platform/Background.h"
#include "Platform/ReadingOrder.h"
#include "Platform/Text.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <malloc.h>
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
        m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        m_api->SetSourceResolution(96);
        if (m_api->Recognize(nullptr) == 0) {
            const double w = grey.width(), h = grey.height();
            std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
            if (it) {
                do {
                    if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
                    std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                    int x1, y1, x2, y2;
                    if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2)) continue;
                    QString line = QString::fromUtf8(text.get());
                    // The engine ends every line with a line feed of its own; it is not part of the words.
                    while (line.endsWith(QLatin1Char('\n')))
                        line.chop(1);
                    const QRectF box(x1 / w, 1.0 - y2 / h, (x2 - x1) / w, (y2 - y1) / h);
                    pieces.append({box, line});
                } while (it->Next(tesseract::RIL_TEXTLINE));
            }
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
    TextRecognizer &r = shared();
    co_return co_await background([&r, image] { return r.lines(image); });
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
