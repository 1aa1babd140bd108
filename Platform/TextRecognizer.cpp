#include "Platform/TextRecognizer.h"

#include "Platform/ReadingOrder.h"
#include "Platform/SharedLibrary.h"
#include "Platform/Text.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <malloc.h>
#include <tesseract/capi.h>

namespace Platform {

namespace {

// Tesseract through its C interface, opened on the first reading: linked at start, it and its image
// and network libraries would cost every start of the app time and memory.
struct Engine {
    SharedLibrary library{"Tesseract", {"libtesseract.so.5"}};
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPIEnd) end = nullptr;
    decltype(&TessBaseAPIClearPersistentCache) clearCache = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessResultIteratorGetPageIteratorConst) pageIterator = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) text = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessPageIteratorIsAtBeginningOf) isAtBeginningOf = nullptr;
    decltype(&TessPageIteratorBoundingBox) boundingBox = nullptr;
    // The OpenMP runtime Tesseract runs on, loaded with it.
    void (*ompSetDynamic)(int) = nullptr;
    bool ready = false;

    Engine() {
        ready = library.resolve(create, "TessBaseAPICreate") &&
                library.resolve(destroy, "TessBaseAPIDelete") && library.resolve(init, "TessBaseAPIInit2") &&
                library.resolve(end, "TessBaseAPIEnd") &&
                library.resolve(clearCache, "TessBaseAPIClearPersistentCache") &&
                library.resolve(setPageSegMode, "TessBaseAPISetPageSegMode") &&
                library.resolve(setVariable, "TessBaseAPISetVariable") &&
                library.resolve(setImage, "TessBaseAPISetImage") &&
                library.resolve(setSourceResolution, "TessBaseAPISetSourceResolution") &&
                library.resolve(recognize, "TessBaseAPIRecognize") &&
                library.resolve(clear, "TessBaseAPIClear") &&
                library.resolve(iterator, "TessBaseAPIGetIterator") &&
                library.resolve(deleteIterator, "TessResultIteratorDelete") &&
                library.resolve(pageIterator, "TessResultIteratorGetPageIteratorConst") &&
                library.resolve(next, "TessResultIteratorNext") &&
                library.resolve(text, "TessResultIteratorGetUTF8Text") &&
                library.resolve(deleteText, "TessDeleteText") &&
                library.resolve(isAtBeginningOf, "TessPageIteratorIsAtBeginningOf") &&
                library.resolve(boundingBox, "TessPageIteratorBoundingBox");
        if (!ready) {
            qWarning("%s", qPrintable(library.error()));
            return;
        }
        // Already mapped as Tesseract's own dependency; a build without OpenMP simply has none.
        SharedLibrary openMP("OpenMP", {"libgomp.so.1"});
        openMP.resolve(ompSetDynamic, "omp_set_dynamic");
    }
};

// Every reading runs on the one thread kept here, so the engine's blocks live in one malloc
// arena (any pool thread would start its own, each keeping what it grew to). An idle thread
// costs no wake-ups.
QThreadPool &readingThread() {
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// Made once, on the first reading, by whichever thread gets there first.
Engine &engine() {
    static Engine e;
    return e;
}

} // namespace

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
    if (m_api) {
        engine().end(m_api);
        engine().destroy(m_api);
    }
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
    Engine &e = engine();
    if (!e.ready) return false;
    // glibc raises its mmap and trim thresholds after each large free (a picture, an engine
    // table), up to 32 and 64 MiB: the free space at the top of the reading thread's arena then
    // stays resident for good, and malloc_trim does not reach it. Fixed ones let it go back.
    static const bool thresholdsFixed = [] {
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
        return true;
    }();
    Q_UNUSED(thresholdsFixed);
    tesseract::TessBaseAPI *api = e.create();
    // nullptr: the system's tessdata folder, or TESSDATA_PREFIX.
    if (e.init(api, nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        qWarning("Tesseract has no English language data");
        e.destroy(api);
        return false;
    }
    e.setPageSegMode(api, tesseract::PSM_AUTO);
    // The engine's own warnings would end up on the app's standard error.
    e.setVariable(api, "debug_file", "/dev/null");
    m_api = api;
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
        Engine &e = engine();
        // The engine's parallel loops ask for many threads that spin while they wait: on a busy machine a
        // reading then takes minutes instead of a fraction of a second. Let the runtime fit the number of
        // threads to the load.
        if (e.ompSetDynamic) e.ompSetDynamic(1);
        e.setImage(m_api, grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        e.setSourceResolution(m_api, 96);
        if (e.recognize(m_api, nullptr) == 0) {
            const double w = grey.width(), h = grey.height();
            std::unique_ptr<TessResultIterator, decltype(e.deleteIterator)> it(e.iterator(m_api),
                                                                               e.deleteIterator);
            const TessPageIterator *page = it ? e.pageIterator(it.get()) : nullptr;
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
            // An empty page has no word: its text is null and the first step ends the walk.
            if (page) {
                do {
                    int x1, y1, x2, y2;
                    if (e.isAtBeginningOf(page, tesseract::RIL_TEXTLINE)) {
                        flush();
                        lineHeight =
                            e.boundingBox(page, tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) ? y2 - y1 : 0;
                    }
                    std::unique_ptr<char, decltype(e.deleteText)> text(e.text(it.get(), tesseract::RIL_WORD),
                                                                       e.deleteText);
                    if (!text || !e.boundingBox(page, tesseract::RIL_WORD, &x1, &y1, &x2, &y2)) continue;
                    const QRect word(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
                    if (!words.isEmpty() && word.left() - box.right() > 2 * lineHeight) flush();
                    words.append(QString::fromUtf8(text.get()));
                    box = box.isNull() ? word : box.united(word);
                } while (e.next(it.get(), tesseract::RIL_WORD));
            }
            flush();
        }
        e.clear(m_api);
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
    QFuture<QStringList> future = QtConcurrent::run(&readingThread(), [r, image] { return r->lines(image); });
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
        engine().end(m_api);
        // The language's dictionaries outlive the engine in a cache of the library's own.
        engine().clearCache(m_api);
        engine().destroy(m_api);
        m_api = nullptr;
    }
    // The engine's many small blocks go back to the system, not only to the allocator.
    malloc_trim(0);
    engine().library.pageOut();
    emit released();
}

} // namespace Platform

// Its meta-object code here, not in the library's shared moc unit, which every program using any
// of the library's QObjects links: one that never reads text then doesn't load Tesseract at start.
#include "moc_TextRecognizer.cpp"
