// A model's answer of any text splits into blocks and each block's inline Markdown becomes rich
// text without a crash, a hang or a sanitizer report, and the rich text holds no markup but our
// own: every sign of the answer escaped, only balanced b, i, s, code and a tags and br, and links
// only to web pages and plain mail addresses.
#include "Platform/SafeLink.h"
#include "ScreenKit/Screens/MarkdownView.h"

#include <QUrl>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace ScreenKit;
using Block = MarkdownView::Block;

namespace {

QString unescaped(QString s) {
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

void checkHtml(const QString &html) {
    static const QStringList entities{"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
    static const QStringList tags{"b", "i", "s", "code", "a"};
    std::vector<QString> open;
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c == u'>' || c == u'"') __builtin_trap();
        if (c == u'&') {
            const QStringView rest = QStringView(html).mid(i);
            if (!std::any_of(entities.begin(), entities.end(),
                             [&](const QString &e) { return rest.startsWith(e); }))
                __builtin_trap();
            ++i;
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        const qsizetype close = html.indexOf(u'>', i);
        if (close < 0) __builtin_trap();
        const QString tag = html.mid(i + 1, close - i - 1);
        i = close + 1;
        if (tag == QLatin1String("br")) continue;
        if (tag.startsWith(u'/')) {
            if (open.empty() || open.back() != tag.mid(1)) __builtin_trap();
            open.pop_back();
            continue;
        }
        // Inside code nothing is markup.
        if (!open.empty() && open.back() == QLatin1String("code")) __builtin_trap();
        if (tag.startsWith(QLatin1String("a href=\""))) {
            if (!tag.endsWith(u'"') || tag.size() < 9) __builtin_trap();
            if (std::find(open.begin(), open.end(), QStringLiteral("a")) != open.end()) __builtin_trap();
            const QString href = tag.mid(8, tag.size() - 9);
            if (href.contains(u'"') || href.contains(u'<')) __builtin_trap();
            const QUrl url(unescaped(href), QUrl::StrictMode);
            const std::optional<QUrl> safe = Platform::SafeLink::sanitize(url);
            if (!safe || *safe != url) __builtin_trap();
            open.push_back(QStringLiteral("a"));
            continue;
        }
        if (!tags.contains(tag)) __builtin_trap();
        open.push_back(tag);
    }
    if (!open.empty()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<Block> blocks = MarkdownView::blocks(text);
    if (text.isEmpty() && !blocks.isEmpty()) __builtin_trap();
    for (const Block &b : blocks) {
        if (b.level < 0 || b.level > 3 || (b.level > 0 && b.kind != Block::Kind::bullet)) __builtin_trap();
        if (b.kind == Block::Kind::number) {
            if (b.number.isEmpty()) __builtin_trap();
            for (const QChar c : b.number)
                if (!c.isDigit()) __builtin_trap();
        } else if (!b.number.isEmpty()) {
            __builtin_trap();
        }
        if (b.kind != Block::Kind::code) checkHtml(MarkdownView::inlineHtml(b.text));
    }
    return 0;
}
