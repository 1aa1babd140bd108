// "Add to my to-dos" on an answer of any text: its list lines become to-do titles, each with the
// first date in it, as the assistant adds them, without a crash, a hang or a sanitizer report.
// Every title is one line, starting with no blank, of at most 200 characters with no bold marks left, and
// every date stands in the window a to-do's date may take. The first two bytes pick now (a day of 2026 and
// 2027 and the hour); the rest is the answer.
#include "Platform/Graphemes.h"
#include "ScreenKit/Capture/Reader.h"
#include "ScreenKit/Core/Bullets.h"

#include <cstddef>
#include <cstdint>

using namespace ScreenKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const QDateTime now(QDate(2026, 1, 1).addDays(data[0] * 3), QTime(data[1] % 24, data[1] / 24 * 5));
    const QString answer = QString::fromUtf8(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    for (const QString &title : Bullets::parse(answer)) {
        // The cut at 200 may end on a blank; the assistant trims the title it stores.
        if (title.trimmed().isEmpty() || title.front().isSpace() || title.contains(u'\n')) __builtin_trap();
        if (title.contains(QLatin1String("**")) || title.contains(QLatin1String("__"))) __builtin_trap();
        if (Platform::Graphemes::count(title) > 200) __builtin_trap();
        if (const std::optional<QDateTime> due = Reader::firstDate(title, now))
            if (*due <= now.addSecs(-86'400) || *due >= now.addSecs(31'536'000)) __builtin_trap();
    }
    return 0;
}
