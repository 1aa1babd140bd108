// A pasted share code is decoded and, when it holds a set-up, put to work, without a crash, a
// hang or a sanitizer report. The first byte picks what the rest is: the pasted text itself,
// bytes behind the code's prefix and Base64 (any stream reaches the inflater), or set-up JSON
// packed the way the app packs it (any JSON reaches the set-up reader).
#include "Platform/RawDeflate.h"
#include "SchoolRun.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace CalendarKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QString code;
    switch (data[0] % 3) {
    case 0:
        code = QString::fromUtf8(rest);
        break;
    case 1:
        code = CalendarStore::codePrefix + QString::fromLatin1(rest.toBase64());
        break;
    case 2: {
        const auto packed = Platform::RawDeflate::compress(rest);
        if (!packed) __builtin_trap();
        code = CalendarStore::codePrefix + QString::fromLatin1(packed->toBase64());
        break;
    }
    }
    const std::optional<SchoolSetup> setup = CalendarStore::decode(code);
    if (!setup) return 0;
    // What decodes must survive being shared again.
    const QByteArray again = QJsonDocument(toJson(*setup).toObject()).toJson(QJsonDocument::Compact);
    const auto repacked = Platform::RawDeflate::compress(again);
    if (!repacked) __builtin_trap();
    const auto back =
        CalendarStore::decode(CalendarStore::codePrefix + QString::fromLatin1(repacked->toBase64()));
    if (!back || !(*back == *setup)) __builtin_trap();
    volatile qsizetype sink = HvnFuzz::runSchool(*setup, std::nullopt);
    (void)sink;
    return 0;
}
