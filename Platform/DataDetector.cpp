/*
 * Finds links, phone numbers and dates in a text and returns them without overlaps. Each finder
 * works over the whole text on its own and adds its findings to one list, and matches then sorts
 * that list and drops what overlaps an earlier choice. Positions are UTF-16 offsets into the
 * original text throughout, so phones has to convert what its module reports in bytes. The only
 * state that lasts is the compiled patterns and the phone module, both set up on first use.
 */
#include "Platform/DataDetector.h"

#include "Platform/DateMatcher.h"
#include "Platform/PhoneNumberModule.h"
#include "Platform/SharedLibrary.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace Platform::DataDetector {
namespace {

constexpr auto CI =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Ends a link before the punctuation of the sentence around it.
qsizetype trimmedLinkEnd(const QString &text, qsizetype start, qsizetype end) {
    static const QString trailing = QStringLiteral(".,;:!?'\"");
    // Works inwards from the end, one character at a time. "page_(a))." loses the dot, then one
    // bracket, as it holds two closing and one opening; "page_(a)" is balanced and stays.
    while (end > start) {
        const QChar c = text.at(end - 1);
        if (trailing.contains(c)) {
            --end;
            continue;
        }
        if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            const QStringView body = QStringView(text).mid(start, end - start);
            const QChar open = c == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
            if (body.count(open) < body.count(c)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

// The patterns may find the same text twice: an address after "mailto:" matches with and without
// that word. Both are added, and matches keeps the one that starts earlier.
void links(const QString &text, QList<DetectedItem> &out) {
    struct Pattern {
        QRegularExpression re;
        QString prefix; // put in front of the text to make the URL
    };
    // The lookbehinds stop a match from starting inside a longer word, address or path that
    // another pattern covers.
    static const QList<Pattern> patterns{
        // Any scheme with an authority, so that callers can see (and refuse) ftp, file and the like.
        {QRegularExpression(QStringLiteral(R"(\b[A-Za-z][A-Za-z0-9+.\-]*://[^\s<>"'`]+)")), {}},
        {QRegularExpression(QStringLiteral(R"(\bmailto:[^\s<>"'`]+)"), CI), {}},
        {QRegularExpression(QStringLiteral(
             R"((?<![\w.%+\-])[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}\b)")),
         QStringLiteral("mailto:")},
        {QRegularExpression(
             QStringLiteral(R"((?<![\w.@/])www\.[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+(?:[/?#][^\s<>"'`]*)?)"),
             CI),
         QStringLiteral("http://")},
        // Bare host names only with the endings people type without a scheme.
        {QRegularExpression(
             QStringLiteral(
                 R"((?<![\w.@/\-])(?:[A-Za-z0-9\-]+\.)+(?:com|org|net|edu|gov|io|app|dev|co|us|uk|ca|info|me|ly|ai)\b(?![.\-]\w|@)(?:/[^\s<>"'`]*)?)"),
             CI),
         QStringLiteral("http://")},
    };
    for (const Pattern &p : patterns) {
        auto it = p.re.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype start = m.capturedStart();
            const qsizetype end = trimmedLinkEnd(text, start, m.capturedEnd());
            if (end <= start) continue;
            // The prefix goes into the URL only; start and length still describe the text as it
            // was written.
            const QUrl url(p.prefix + text.mid(start, end - start), QUrl::TolerantMode);
            if (!url.isValid() || url.scheme().isEmpty()) continue;
            DetectedItem item;
            item.type = DetectedItem::Type::Link;
            item.start = start;
            item.length = end - start;
            item.url = url;
            out.append(item);
        }
    }
}

// The module is opened by the first search, from whichever thread; a missing one is said once and
// then no phone numbers are found (links and dates still are).
HvnFindPhoneNumbers phoneFinder() {
    // Initialising a static is thread-safe and happens once, so a failed load is remembered as
    // null and not tried again.
    static const HvnFindPhoneNumbers find = [] {
        // Static as well, so that the library object lasts as long as the function pointer taken
        // from it.
        static SharedLibrary module("The phone number module", {PhoneNumberModule::fileName});
        HvnFindPhoneNumbers fn = nullptr;
        if (!module.resolve(fn, PhoneNumberModule::findSymbol)) qWarning("%s", qPrintable(module.error()));
        return fn;
    }();
    return find;
}

void phones(const QString &text, QList<DetectedItem> &out) {
    const HvnFindPhoneNumbers find = phoneFinder();
    if (!find) return;
    struct Found {
        size_t start, length;
    };
    QList<Found> found;
    const QByteArray utf8 = text.toUtf8();
    const QByteArray region = phoneRegion().toLatin1();
    // The lambda captures nothing, so it can be passed as a plain function pointer; the list
    // travels through the context argument.
    const auto add = [](void *context, size_t start, size_t length) {
        static_cast<QList<Found> *>(context)->append({start, length});
    };
    // A result other than 0 discards everything, including numbers already reported through the
    // callback.
    if (find(utf8.constData(), size_t(utf8.size()), region.constData(), add, &found) != 0) return;
    // Offsets are converted by decoding the bytes before the number and counting. With "é " in
    // front, the number starts at byte 3 but at UTF-16 position 2.
    for (const Found &f : found) {
        if (f.start + f.length > size_t(utf8.size())) continue;
        // The matcher counts bytes of UTF-8; the caller counts UTF-16 units.
        const qsizetype start = QString::fromUtf8(utf8.constData(), qsizetype(f.start)).size();
        const QString raw = QString::fromUtf8(utf8.constData() + f.start, qsizetype(f.length));
        DetectedItem item;
        item.type = DetectedItem::Type::PhoneNumber;
        item.start = start;
        item.length = raw.size();
        item.phoneNumber = raw;
        out.append(item);
    }
}

} // namespace

QString phoneRegion() {
    const QLocale::Territory t = QLocale::system().territory();
    if (t == QLocale::AnyTerritory) return QStringLiteral("US");
    const QString code = QLocale::territoryToCode(t);
    // Some territories have codes that aren't two characters long; these fall back to "US" as
    // well.
    return code.size() == 2 ? code : QStringLiteral("US");
}

QList<DetectedItem> matches(const QString &text, const QDateTime &now) {
    if (text.isEmpty()) return {};
    QList<DetectedItem> all;
    // The order matters for ties: the sort below is stable, so with equal start and length a link
    // beats a phone number, and a phone number beats a date.
    links(text, all);
    phones(text, all);
    all.append(DateMatcher::matches(text, now));
    std::stable_sort(all.begin(), all.end(), [](const DetectedItem &a, const DetectedItem &b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    QList<DetectedItem> kept;
    // Comparing with the last kept item is enough, as the list is sorted and the kept items don't
    // overlap. After an item covering 0 to 10, one at 4 is dropped and one at 10 is kept.
    for (const DetectedItem &item : all)
        if (kept.isEmpty() || item.start >= kept.last().start + kept.last().length) kept.append(item);
    return kept;
}

} // namespace Platform::DataDetector
