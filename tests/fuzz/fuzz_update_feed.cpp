// Any body the update server hands over, and any manifest.json a downloaded release carries, reads
// without a crash or a sanitizer report: the feed gives this app's release (a version and a valid
// address) or fails with UpdateError, the manifest gives its texts or nothing.
#include "main/Updater/BundleManifest.h"
#include "main/Updater/UpdateError.h"
#include "main/Updater/UpdateFeed.h"

#include <cstddef>
#include <cstdint>

using namespace Halvenor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const UpdateRelease r = UpdateFeed::parse(body, QStringLiteral("halvenor-2"));
        if (!r.url.isValid() || r.url.isEmpty()) __builtin_trap();
    } catch (const UpdateError &e) {
        if (e.message().isEmpty()) __builtin_trap();
    }
    volatile bool read = BundleManifest::parse(body).has_value();
    (void)read;
    return 0;
}
