#pragma once
// Strict JSON reading: every accessor checks the JSON type and throws DecodingError naming
// where in the document the problem is. Tolerant readers decide defaults themselves with has().
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>
#include <stdexcept>

namespace Platform {

class DecodingError : public std::runtime_error {
public:
    DecodingError(const QString &path, const QString &message);
    QString path() const { return m_path; }
    QString message() const { return m_message; }

private:
    QString m_path;
    QString m_message;
};

namespace Json {

QString describe(const QJsonValue &v);

QString toString(const QJsonValue &v, const QString &path);
qint64 toInteger(const QJsonValue &v, const QString &path);
int toInt(const QJsonValue &v, const QString &path);
double toNumber(const QJsonValue &v, const QString &path);
bool toBool(const QJsonValue &v, const QString &path);
QUuid toUuid(const QJsonValue &v, const QString &path);
QJsonArray toArray(const QJsonValue &v, const QString &path);
QJsonObject toObject(const QJsonValue &v, const QString &path);

// Parses a UUID in the 36-character form (either case); anything else is nullopt.
std::optional<QUuid> parseUuid(const QString &text);
// The 36-character form with upper-case hexadecimal digits.
QString uuidText(const QUuid &id);

// Dates as seconds since 2001-01-01T00:00:00Z, fraction kept.
double toSeconds2001(const QDateTime &t);
QDateTime fromSeconds2001(double seconds);
QDateTime toDate2001(const QJsonValue &v, const QString &path);
// Dates as ISO-8601 text (UTC, "Z", whole seconds).
QString toIso8601(const QDateTime &t);
QDateTime toDateIso8601(const QJsonValue &v, const QString &path);

// Raw-value enums: fromString must return nullopt for unknown text.
template <class E, class F> E toEnum(const QJsonValue &v, const QString &path, F fromString) {
    const QString text = toString(v, path);
    if (std::optional<E> e = fromString(text)) return *e;
    throw DecodingError(path, QStringLiteral("unknown value \"%1\"").arg(text));
}

// A JSON object being read, with the path it sits at.
class Obj {
public:
    Obj(const QJsonValue &v, QString path = QStringLiteral("$"));
    const QJsonObject &raw() const { return m_obj; }
    const QString &path() const { return m_path; }
    QString pathOf(const QString &key) const { return m_path + QLatin1Char('.') + key; }

    // Present and not null.
    bool has(const QString &key) const;
    // The member, throwing when it is missing or null.
    QJsonValue required(const QString &key) const;

    QString string(const QString &key) const { return toString(required(key), pathOf(key)); }
    qint64 integer(const QString &key) const { return toInteger(required(key), pathOf(key)); }
    int int32(const QString &key) const { return toInt(required(key), pathOf(key)); }
    double number(const QString &key) const { return toNumber(required(key), pathOf(key)); }
    bool boolean(const QString &key) const { return toBool(required(key), pathOf(key)); }
    QUuid uuid(const QString &key) const { return toUuid(required(key), pathOf(key)); }
    QJsonArray array(const QString &key) const { return toArray(required(key), pathOf(key)); }
    Obj object(const QString &key) const { return Obj(required(key), pathOf(key)); }
    QDateTime date2001(const QString &key) const { return toDate2001(required(key), pathOf(key)); }
    QDateTime dateIso(const QString &key) const { return toDateIso8601(required(key), pathOf(key)); }

    // Missing or null gives nullopt; a present value of the wrong type still throws.
    std::optional<QString> optString(const QString &key) const;
    std::optional<qint64> optInteger(const QString &key) const;
    std::optional<int> optInt(const QString &key) const;
    std::optional<bool> optBool(const QString &key) const;
    std::optional<double> optNumber(const QString &key) const;
    std::optional<QUuid> optUuid(const QString &key) const;

private:
    QJsonObject m_obj;
    QString m_path;
};

} // namespace Json
} // namespace Platform
