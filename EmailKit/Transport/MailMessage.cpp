#include "EmailKit/Transport/MailMessage.h"

#include "Platform/Json.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <limits>

namespace EmailKit {

QString MailMessage::id() const {
    return Platform::Json::uuidText(accountID) + QLatin1Char('-') + QString::number(uid);
}

MailMessage MailMessage::fromJson(const QJsonValue &v, const QString &path) {
    const Platform::Json::Obj o(v, path);
    MailMessage m;
    m.accountID = o.uuid(QStringLiteral("accountID"));
    const qint64 uid = o.integer(QStringLiteral("uid"));
    if (uid < 0 || uid > std::numeric_limits<quint32>::max())
        throw Platform::DecodingError(o.pathOf(QStringLiteral("uid")),
                                      QStringLiteral("%1 is not an unsigned 32-bit number").arg(uid));
    m.uid = quint32(uid);
    m.messageID = o.string(QStringLiteral("messageID"));
    m.references = o.string(QStringLiteral("references"));
    m.fromName = o.string(QStringLiteral("fromName"));
    m.fromAddress = o.string(QStringLiteral("fromAddress"));
    m.replyTo = o.string(QStringLiteral("replyTo"));
    m.subject = o.string(QStringLiteral("subject"));
    // Internet date-time with whole seconds only, as the file is written.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$"));
    if (!form.match(o.string(QStringLiteral("date"))).hasMatch())
        throw Platform::DecodingError(o.pathOf(QStringLiteral("date")),
                                      QStringLiteral("not an ISO-8601 date"));
    m.date = o.dateIso(QStringLiteral("date"));
    m.body = o.string(QStringLiteral("body"));
    m.isBulk = o.boolean(QStringLiteral("isBulk"));
    return m;
}

QJsonValue toJson(const MailMessage &m) {
    QJsonObject o;
    o.insert(QStringLiteral("accountID"), Platform::Json::uuidText(m.accountID));
    o.insert(QStringLiteral("uid"), qint64(m.uid));
    o.insert(QStringLiteral("messageID"), m.messageID);
    o.insert(QStringLiteral("references"), m.references);
    o.insert(QStringLiteral("fromName"), m.fromName);
    o.insert(QStringLiteral("fromAddress"), m.fromAddress);
    o.insert(QStringLiteral("replyTo"), m.replyTo);
    o.insert(QStringLiteral("subject"), m.subject);
    o.insert(QStringLiteral("date"), Platform::Json::toIso8601(m.date));
    o.insert(QStringLiteral("body"), m.body);
    o.insert(QStringLiteral("isBulk"), m.isBulk);
    return o;
}

} // namespace EmailKit
