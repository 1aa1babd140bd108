// Whatever lies in the mail tool's data.json is read as the store reads it at start-up, without a
// crash, a hang or a sanitizer report. A file that reads must save and read back to the same record,
// and saving that again must give the same bytes: a save may never turn a good file into one the
// next start sets aside.
#include "EmailKit/Digest/DataFile.h"

#include <cstddef>
#include <cstdint>

using namespace EmailKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<AppData> loaded = DataFile::decode(bytes);
    if (!loaded) return 0;
    const QByteArray saved = DataFile::encode(*loaded);
    const std::optional<AppData> again = DataFile::decode(saved);
    if (!again || !(*again == *loaded)) __builtin_trap();
    if (DataFile::encode(*again) != saved) __builtin_trap();
    return 0;
}
