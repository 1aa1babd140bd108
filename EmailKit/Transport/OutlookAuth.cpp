#include "EmailKit/Transport/OutlookAuth.h"

#include "EmailKit/Transport/Keychain.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "EmailKit/Transport/OutlookAuthError.h"
#include "Platform/Defaults.h"
#include "Platform/Json.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cmath>

namespace EmailKit::OutlookAuth {

namespace {

const QString defaultHost = QStringLiteral("https://login.microsoftonline.com");
const QString tokenPath = QStringLiteral("/common/oauth2/v2.0/token");
const QString outlookResource = QStringLiteral("https://outlook.office.com");

QString keychainName(const Account &account) {
    return QStringLiteral("oauth-") + Platform::Json::uuidText(account.id);
}

// GCC 12 can't keep QStringLiteral temporaries inside a co_await expression, so the form is
// built here.
QList<std::pair<QString, QString>> refreshForm(const QString &refreshToken) {
    return {{QStringLiteral("client_id"), clientID()},
            {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("scope"), scope()}};
}

} // namespace

QString clientID() {
    return QString();
}

bool isConfigured() {
    return !clientID().isEmpty();
}

QString scope() {
    return QStringLiteral("openid email offline_access ") + outlookResource +
           QStringLiteral("/IMAP.AccessAsUser.All ") + outlookResource + QStringLiteral("/SMTP.Send");
}

QUrl tokenURL() {
    QString host = Platform::Defaults::value(hostKey, defaultHost).toString();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return QUrl(host + tokenPath);
}

QCoro::Task<QString> accessToken(Account account) {
    const std::optional<QString> stored = co_await Keychain::getAsync(keychainName(account));
    const std::optional<Tokens> current = stored ? Tokens::fromJsonText(*stored) : std::nullopt;
    if (!current)
        throw MailError::notSetUp(QStringLiteral("Sign in to ") + account.email +
                                  QStringLiteral(" again in Settings → Accounts."));
    if (current->expires > QDateTime::currentDateTimeUtc().addSecs(60)) co_return current->access;

    const QJsonObject reply = co_await post(refreshForm(current->refresh));
    const Tokens fresh = tokens(reply, current->refresh);
    try {
        co_await Keychain::setAsync(fresh.toJsonText(), keychainName(account));
    } catch (const Platform::KeychainError &) {
        // The new access token still works for this connection; the stored set is used next time.
    }
    co_return fresh.access;
}

void save(const Tokens &tokens, const Account &account) {
    // Started, not awaited: the keyring runs its jobs in order, so a later read finds the new set.
    [](QString text, QString name) -> QCoro::Task<> {
        try {
            co_await Keychain::setAsync(std::move(text), std::move(name));
        } catch (const Platform::KeychainError &) {
        }
    }(tokens.toJsonText(), keychainName(account));
}

QCoro::Task<std::pair<QString, Tokens>> signIn() {
    throw MailError::notSetUp(QStringLiteral("Outlook sign-in isn’t available in this version yet."));
    co_return {};
}

Tokens tokens(const QJsonObject &reply, const std::optional<QString> &oldRefresh) {
    const QJsonValue access = reply.value(QStringLiteral("access_token"));
    if (!access.isString()) {
        const QJsonValue description = reply.value(QStringLiteral("error_description"));
        throw MailError::notSetUp(
            QStringLiteral("Microsoft sign-in failed: ") +
            (description.isString() ? description.toString() : QStringLiteral("unknown error")));
    }
    qint64 lifetime = 3600;
    const QJsonValue expiresIn = reply.value(QStringLiteral("expires_in"));
    if (expiresIn.isDouble()) {
        const double seconds = expiresIn.toDouble();
        if (std::isfinite(seconds) && std::trunc(seconds) == seconds && std::fabs(seconds) < 1e12)
            lifetime = qint64(seconds);
    }
    const QJsonValue refresh = reply.value(QStringLiteral("refresh_token"));
    return Tokens{access.toString(), refresh.isString() ? refresh.toString() : oldRefresh.value_or(QString()),
                  QDateTime::currentDateTimeUtc().addSecs(lifetime)};
}

QCoro::Task<QJsonObject> post(QList<std::pair<QString, QString>> fields) {
    const QUrl url = tokenURL();
    // The refresh token must never travel in the clear, whatever the setting says.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        throw OutlookAuthError::network(QStringLiteral("The sign-in address must be an https address."));

    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(60000);
    request.setSslConfiguration(MailRoutes::tlsConfiguration());

    // One manager per refresh (they are rare): a manager that outlives the application object
    // tears its connection thread down after it and warns.
    auto *network = new QNetworkAccessManager;
    QNetworkReply *reply = network->post(request, body);
    co_await reply;
    network->deleteLater(); // the reply with it
    // An HTTP error status still carries the OAuth error object; only a missing answer fails here.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        if (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError)
            throw OutlookAuthError::timedOut();
        throw OutlookAuthError::network(reply->errorString());
    }
    const QByteArray answer = reply->readAll();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
    if (error.error == QJsonParseError::NoError) co_return doc.isObject() ? doc.object() : QJsonObject();
    // A lone JSON number, string or literal is valid JSON too, just not an object.
    QJsonParseError wrapped;
    QJsonDocument::fromJson('[' + answer + ']', &wrapped);
    if (wrapped.error == QJsonParseError::NoError) co_return QJsonObject();
    throw OutlookAuthError::notJson(error.errorString());
}

} // namespace EmailKit::OutlookAuth
