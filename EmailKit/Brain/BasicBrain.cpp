#include "EmailKit/Brain/BasicBrain.h"

#include "EmailKit/Brain/Prompts.h"
#include "Platform/Text.h"

#include <QSet>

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

QList<Reply> cannedReplies(const QString &greetingName, const QString &signName) {
    const QString hello = greeting(greetingName);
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

bool asksForSomething(const QString &body) {
    if (body.contains(QLatin1Char('?'))) return true;
    const QString lower = body.toLower();
    return lower.contains(QLatin1String("please")) || lower.contains(QLatin1String("let me know"));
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

QString screenGreetingName(const QString &sender) {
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
        a.replies = cannedReplies(words(message.fromName).value(0), signName);
    }
    return a;
}

ScreenEmail BasicBrain::analyzeScreenNow(const QString &text, const QString &signName) {
    const QString sender = screenSender(text);
    return ScreenEmail{
        true, sender, QString(),
        QStringLiteral("Turn on On-device AI (or add a Claude key in Settings → AI) for a summary "
                       "and replies written for this email."),
        cannedReplies(screenGreetingName(sender), signName)};
}

QCoro::Task<Analysis> BasicBrain::analyze(MailMessage message, QString signName, QString) const {
    co_return analyzeNow(message, signName);
}

QCoro::Task<ScreenEmail> BasicBrain::analyzeScreen(QString words, QImage, QString signName, QString) const {
    co_return analyzeScreenNow(words, signName);
}

} // namespace EmailKit
