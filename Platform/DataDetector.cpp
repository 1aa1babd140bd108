#include "Platform/DataDetector.h"

#include "Platform/DateMatcher.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

namespace Platform::DataDetector {
namespace {

constexpr auto CI =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Ends a link before the punctuation of the sentence around it.
qsizetype trimmedLinkEnd(const QString &text, qsizetype start, qsizetype end) {
    static const QString trailing = QStringLiteral(".,;:!?'\"");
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

void links(const QString &text, QList<DetectedItem> &out) {
    struct Pattern {
        QRegularExpression re;
        QString prefix; // put in front of the text to make the URL
    };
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

void phones(const QString &text, QList<DetectedItem> &out) {
    using namespace i18n::phonenumbers;
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    const QByteArray utf8 = text.toUtf8();
    PhoneNumberMatcher matcher(util, std::string(utf8.constData(), size_t(utf8.size())),
                               phoneRegion().toStdString(), PhoneNumberMatcher::VALID, 65535);
    PhoneNumberMatch match;
    while (matcher.HasNext() && matcher.Next(&match)) {
        // The matcher counts bytes of UTF-8; the caller counts UTF-16 units.
        const qsizetype start = QString::fromUtf8(utf8.constData(), match.start()).size();
        const QString raw = QString::fromStdString(match.raw_string());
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
    return code.size() == 2 ? code : QStringLiteral("US");
}

QList<DetectedItem> matches(const QString &text, const QDateTime &now) {
    if (text.isEmpty()) return {};
    QList<DetectedItem> all;
    links(text, all);
    phones(text, all);
    all.append(DateMatcher::matches(text, now));
    std::stable_sort(all.begin(), all.end(), [](const DetectedItem &a, const DetectedItem &b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    QList<DetectedItem> kept;
    for (const DetectedItem &item : all)
        if (kept.isEmpty() || item.start >= kept.last().start + kept.last().length) kept.append(item);
    return kept;
}

} // namespace Platform::DataDetector
