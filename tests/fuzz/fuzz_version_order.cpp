// The updater's version comparison on any three texts (one a line) is a strict order: never newer
// than itself, never both ways, and transitive, with "neither is newer" an equivalence that agrees
// with the order. Otherwise two copies could each think the other the update.
#include "main/Updater/Updater.h"

#include <cstddef>
#include <cstdint>

using namespace Halvenor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList parts =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const QString a = parts.value(0), b = parts.value(1), c = parts.value(2);
    const auto newer = &Updater::isNewer;
    const auto same = [&](const QString &x, const QString &y) { return !newer(x, y) && !newer(y, x); };
    if (newer(a, a) || newer(b, b)) __builtin_trap();
    if (newer(a, b) && newer(b, a)) __builtin_trap();
    if (newer(a, b) && newer(b, c) && !newer(a, c)) __builtin_trap();
    if (same(a, b) && same(b, c) && !same(a, c)) __builtin_trap();
    if (same(a, b) && newer(a, c) != newer(b, c)) __builtin_trap();
    if (same(a, b) && newer(c, a) != newer(c, b)) __builtin_trap();
    return 0;
}
