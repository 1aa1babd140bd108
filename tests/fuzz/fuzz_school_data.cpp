// Whatever lies in the school tool's data.json is read as the store reads it at start-up (the
// whole record strictly, the set-up inside it tolerantly; a fault means a fresh start) and put to
// work, without a crash, a hang or a sanitizer report. What reads must write back unchanged.
#include "SchoolRun.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace CalendarKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError) return 0;
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    AppData loaded;
    try {
        loaded = fromJson<AppData>(root);
    } catch (const Platform::DecodingError &) {
        // The set-up alone, as a share code or an older file would hand it over.
        try {
            const SchoolSetup setup = fromJson<SchoolSetup>(root.toObject().value(QStringLiteral("setup")));
            volatile qsizetype sink = HvnFuzz::runSchool(setup, std::nullopt);
            (void)sink;
        } catch (const Platform::DecodingError &) {
        }
        return 0;
    }
    const QByteArray saved = QJsonDocument(toJson(loaded).toObject()).toJson(QJsonDocument::Compact);
    try {
        if (!(fromJson<AppData>(QJsonDocument::fromJson(saved).object()) == loaded)) __builtin_trap();
    } catch (const Platform::DecodingError &) {
        __builtin_trap();
    }
    if (loaded.setup) {
        volatile qsizetype sink = HvnFuzz::runSchool(*loaded.setup, loaded.feed);
        (void)sink;
    }
    return 0;
}
