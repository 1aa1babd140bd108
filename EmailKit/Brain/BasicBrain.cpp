#include "EmailKit/Brain/BasicBrain.h"

#include "EmailKit/Brain/Prompts.h"
#include "Platform/Text.h"

#include <QSet>
#include <string_view>

namespace EmailKit {

namespace {

QStringList words(const QString &text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString greeting(const QString &name) {
    if (!name.isEmpty() && !name.contains(QLatin1Char('@')))
        return QStringLiteral("Hi ") + name + QLatin1Char(',');
    return QStringLiteral("Hi,");
}

QList<Reply> cannedReplies(const QString &name, const QString &signName) {
    const QString hello = greeting(name);
    const QString signOff =
        signName.isEmpty() ? QStringLiteral("Thanks!") : QStringLiteral("Thanks,\n") + signName;
    return {
        {QStringLiteral("Thanks, got it"),
         hello + QStringLiteral("\n\nThanks for letting me know. Got it!\n\n") + signOff},
        {QStringLiteral("I’ll get back to you"),
         hello +
             QStringLiteral("\n\nThanks for your email. I’ll look into this and get back to you soon.\n\n") +
             signOff}};
}

QString summaryOf(const MailMessage &message) {
    // The first piece between sentence ends; empty pieces don't count.
    const QString &body = message.body;
    const auto isEnd = [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?') ||
               c == QLatin1Char('\n');
    };
    qsizetype start = 0;
    while (start < body.size() && isEnd(body.at(start)))
        ++start;
    if (start == body.size()) return message.subject;
    qsizetype end = start;
    while (end < body.size() && !isEnd(body.at(end)))
        ++end;
    const QString first = Platform::Text::trimBlanks(QStringView(body).mid(start, end - start));
    return first.isEmpty() ? message.subject : firstCharacters(first, 160);
}

QString categoryOf(const MailMessage &message) {
    const QString address = message.fromAddress.toLower();
    if (message.isBulk) return QStringLiteral("promo");
    if (address.endsWith(QLatin1String(".edu")) || address.contains(QLatin1String("k12")) ||
        address.contains(QLatin1String("school")))
        return QStringLiteral("school");
    return QStringLiteral("other");
}

char16_t lowered(char16_t u) {
    if (u < 128) return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return char16_t(QChar::toLower(u));
}

// Whether the text, lower-cased, contains "please" or "let me know". Lower-casing one character at
// a time gives the same answer as lower-casing the whole text for these needles (no letter of them
// comes from a character that lower-cases to more than one), without copying a body of 60 KB. One
// pass: only a 'p', an 'l' (either case) or a character outside ASCII can begin a match.
bool mentionsPleaseOrLetMeKnow(QStringView text) {
    static constexpr std::u16string_view please = u"please", letMeKnow = u"let me know";
    const auto matchesAt = [&](qsizetype i, std::u16string_view needle) {
        if (text.size() - i < qsizetype(needle.size())) return false;
        for (size_t j = 0; j < needle.size(); ++j)
            if (lowered(text[i + qsizetype(j)].unicode()) != needle[j]) return false;
        return true;
    };
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = units[i];
        const char16_t folded = u | 0x20;
        if (folded != u'p' && folded != u'l' && u < 128) continue;
        if (matchesAt(i, please) || matchesAt(i, letMeKnow)) return true;
    }
    return false;
}

bool asksForSomething(const QString &body) {
    return body.contains(QLatin1Char('?')) || mentionsPleaseOrLetMeKnow(body);
}

// The sender's name on the screen: the last column before "<" on the first line whose part from
// "<" on holds an address.
QString screenSender(const QString &text) {
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype open = line.indexOf(QLatin1Char('<'));
        if (open < 0 || !line.mid(open).contains(QLatin1Char('@'))) continue;
        const QString column = line.left(open).split(QStringLiteral("   ")).constLast();
        const QStringList all = words(column);
        const QString name =
            Platform::Text::trimBlanks(all.mid(std::max<qsizetype>(0, all.size() - 4)).join(' '));
        if (!name.isEmpty()) return name;
    }
    return {};
}

// The name a greeting uses: the first word, or a title and the word after it ("Ms. Park").
QString greetingName(const QString &sender) {
    static const QSet<QString> titles{
        QStringLiteral("mr"),    QStringLiteral("mrs"),  QStringLiteral("ms"),
        QStringLiteral("miss"),  QStringLiteral("mx"),   QStringLiteral("dr"),
        QStringLiteral("coach"), QStringLiteral("prof"), QStringLiteral("professor")};
    const QStringList all = words(sender);
    if (all.isEmpty()) return {};
    if (all.size() >= 2 && titles.contains(all.first().toLower().remove(QLatin1Char('.'))))
        return all.first() + QLatin1Char(' ') + all.at(1);
    return all.first();
}

} // namespace

Analysis BasicBrain::analyzeNow(const MailMessage &message, const QString &signName) {
    Analysis a;
    a.summary = summaryOf(message);
    a.category = categoryOf(message);
    const bool asks = asksForSomething(message.body);
    a.important = !message.isBulk && (a.category == QLatin1String("school") || asks);
    if (a.important) {
        a.needsReply = asks;
        a.replies = cannedReplies(greetingName(message.fromName), signName);
    }
    return a;
}

ScreenEmail BasicBrain::analyzeScreenNow(const QString &text, const QString &signName) {
    const QString sender = screenSender(text);
    return ScreenEmail{
        true, sender, QString(),
        QStringLiteral("Turn on On-device AI (or add a Claude key in Settings → AI) for a summary "
                       "and replies written for this email."),
        cannedReplies(greetingName(sender), signName)};
}

QCoro::Task<Analysis> BasicBrain::analyze(MailMessage message, QString signName, QString) const {
    co_return analyzeNow(message, signName);
}

QCoro::Task<ScreenEmail> BasicBrain::analyzeScreen(QString words, QImage, QString signName, QString) const {
    co_return analyzeScreenNow(words, signName);
}

} // namespace EmailKit
