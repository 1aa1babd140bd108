#pragma once
#include "EmailKit/Transport/Account.h"
#include "EmailKit/Transport/OutlookTokens.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>

// Access tokens for Outlook accounts, kept in the keyring and renewed a little before they run out
// so a digest never stops half-way on an expired token. There is no interactive Microsoft sign-in:
// the app has no client id registered with Microsoft. Main thread only.
//
// Failures: MailError::notSetUp (no usable token set, an OAuth error answer, sign-in), and
// OutlookAuthError (the endpoint unreachable or its answer not JSON). A keyring that can't be read
// throws Platform::KeychainError.
namespace EmailKit::OutlookAuth {

// The application (client) id; empty while none is registered, which turns sign-in off.
QString clientID();
bool isConfigured();
QString scope();
// The identity platform's base address, default https://login.microsoftonline.com, is the
// user-defaults key below (tests point it at a loopback server). Only https is ever used.
inline const QString hostKey = QStringLiteral("iwOutlookHost");
QUrl tokenURL();

// The stored access token while it has more than 60 seconds left, else a refreshed one (the new
// set is stored).
QCoro::Task<QString> accessToken(Account account);
// Starts storing the set and returns at once; a keyring failure is not reported. A later
// accessToken reads the stored set, as the keyring runs its jobs in order.
void save(const Tokens &tokens, const Account &account);
// Fails without sending anything while no client id is registered.
QCoro::Task<std::pair<QString, Tokens>> signIn();

// A token endpoint answer turned into a token set; an answer without an access token throws
// MailError::notSetUp with the answer's error description.
Tokens tokens(const QJsonObject &reply, const std::optional<QString> &oldRefresh);
// Posts the fields form-encoded to tokenURL and gives the answer's JSON object whatever the
// HTTP status; a top-level JSON value that isn't an object gives an empty object.
QCoro::Task<QJsonObject> post(QList<std::pair<QString, QString>> fields);

} // namespace EmailKit::OutlookAuth
