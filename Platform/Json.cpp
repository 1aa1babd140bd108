/*
 * Turns JSON values into C++ types, throwing DecodingError when a value doesn't fit. The
 * converting functions check one value and take its path for the error text. Obj holds an object
 * and its path; its getters fetch a member through required(), extend the path with the key and
 * pass both to those functions, so a failure deep in a document names its full place. The opt
 * getters ask has() first.
 */
#include "Platform/Json.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace Platform {

// what() gives both parts joined, such as "$.name: missing"; path() and message() give them apart.
DecodingError::DecodingError(const QString &path, const QString &message)
    : std::runtime_error((path + QStringLiteral(": ") + message).toStdString())
    , m_path(path)
    , m_message(message) {}

namespace Json {

QString describe(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        return QStringLiteral("nothing");
    }
    return QStringLiteral("an unknown value");
}

// Returns the error and leaves the throw to the caller. A number where text is wanted reads
// "expected a string, found a number".
static DecodingError typeError(const QJsonValue &v, const QString &path, const char *wanted) {
    return DecodingError(path,
                         QStringLiteral("expected %1, found %2").arg(QLatin1String(wanted), describe(v)));
}

QString toString(const QJsonValue &v, const QString &path) {
    if (!v.isString()) throw typeError(v, path, "a string");
    return v.toString();
}

qint64 toInteger(const QJsonValue &v, const QString &path) {
    if (!v.isDouble()) throw typeError(v, path, "an integer");
    const double d = v.toDouble();
    // 2^63 itself is out of range; anything below it converts exactly or is not integral.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        throw DecodingError(path, QStringLiteral("expected an integer, found %1").arg(d, 0, 'g', 17));
    // The checks above must come first: casting a double that qint64 can't hold is undefined
    // behaviour.
    return static_cast<qint64>(d);
}

int toInt(const QJsonValue &v, const QString &path) {
    const qint64 n = toInteger(v, path);
    // toInteger has already refused fractions; this narrows the range, so 2147483648 passes there
    // and throws here.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw DecodingError(path, QStringLiteral("integer %1 out of range").arg(n));
    return static_cast<int>(n);
}

double toNumber(const QJsonValue &v, const QString &path) {
    if (!v.isDouble()) throw typeError(v, path, "a number");
    return v.toDouble();
}

bool toBool(const QJsonValue &v, const QString &path) {
    if (!v.isBool()) throw typeError(v, path, "a boolean");
    return v.toBool();
}

std::optional<QUuid> parseUuid(const QString &text) {
    static const QRegularExpression re(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // QUuid::fromString accepts braces around the text too, so the pattern settles the form before
    // it runs.
    if (!re.match(text).hasMatch()) return std::nullopt;
    return QUuid::fromString(text);
}

QString uuidText(const QUuid &id) {
    // QUuid writes lower-case digits, hence the toUpper().
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QUuid toUuid(const QJsonValue &v, const QString &path) {
    const QString text = toString(v, path);
    if (auto id = parseUuid(text)) return *id;
    throw DecodingError(path, QStringLiteral("\"%1\" is not a UUID").arg(text));
}

QJsonArray toArray(const QJsonValue &v, const QString &path) {
    if (!v.isArray()) throw typeError(v, path, "an array");
    return v.toArray();
}

QJsonObject toObject(const QJsonValue &v, const QString &path) {
    if (!v.isObject()) throw typeError(v, path, "an object");
    return v.toObject();
}

static const QDateTime &epoch2001() {
    static const QDateTime e(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}

double toSeconds2001(const QDateTime &t) {
    // Subtracts whole milliseconds and divides last, so the fraction survives: 1500 ms after the
    // epoch gives 1.5. Times before 2001 come out negative.
    return double(t.toMSecsSinceEpoch() - epoch2001().toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromSeconds2001(double seconds) {
    // Rounds to the nearest millisecond instead of cutting off: 1.2346 s is 1234.6 ms and becomes
    // 1235.
    return epoch2001().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QDateTime toDate2001(const QJsonValue &v, const QString &path) {
    const double s = toNumber(v, path);
    // The bound keeps the later multiplication in range: 1e14 seconds is 1e17 ms, well inside
    // qint64. NaN and infinity must be refused too, since llround has no defined result for them.
    if (!std::isfinite(s) || std::fabs(s) > 1e14)
        throw DecodingError(path, QStringLiteral("date out of range"));
    return fromSeconds2001(s);
}

QString toIso8601(const QDateTime &t) {
    return t.toUTC().toString(Qt::ISODate);
}

QDateTime toDateIso8601(const QJsonValue &v, const QString &path) {
    const QString text = toString(v, path);
    // A zone is required: text without one would silently mean local time.
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid() || !zone.match(text).hasMatch())
        throw DecodingError(path, QStringLiteral("\"%1\" is not an ISO-8601 date").arg(text));
    // Only the years ISO text can hold in UTC: what reads must write back (toIso8601) and read again.
    const QDateTime utc = t.toUTC();
    // Judged after the move to UTC: 9999-12-31T23:30:00-01:00 falls in year 10000 there and is
    // refused.
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        throw DecodingError(path, QStringLiteral("\"%1\" is out of range").arg(text));
    return utc;
}

// m_obj is declared before m_path, so path is still whole when toObject reads it and is moved from
// only afterwards.
Obj::Obj(const QJsonValue &v, QString path)
    : m_obj(toObject(v, path))
    , m_path(std::move(path)) {}

bool Obj::has(const QString &key) const {
    const auto it = m_obj.constFind(key);
    return it != m_obj.constEnd() && !it->isNull();
}

QJsonValue Obj::required(const QString &key) const {
    const auto it = m_obj.constFind(key);
    // Missing and null get separate messages here, though has() treats them alike.
    if (it == m_obj.constEnd()) throw DecodingError(pathOf(key), QStringLiteral("missing"));
    if (it->isNull()) throw DecodingError(pathOf(key), QStringLiteral("null where a value is required"));
    return *it;
}

std::optional<QString> Obj::optString(const QString &key) const {
    // has() is asked first because string() throws for a missing or null member; the getters below
    // follow the same pattern.
    return has(key) ? std::optional(string(key)) : std::nullopt;
}
std::optional<qint64> Obj::optInteger(const QString &key) const {
    return has(key) ? std::optional(integer(key)) : std::nullopt;
}
std::optional<int> Obj::optInt(const QString &key) const {
    return has(key) ? std::optional(int32(key)) : std::nullopt;
}
std::optional<bool> Obj::optBool(const QString &key) const {
    return has(key) ? std::optional(boolean(key)) : std::nullopt;
}
std::optional<double> Obj::optNumber(const QString &key) const {
    return has(key) ? std::optional(number(key)) : std::nullopt;
}
std::optional<QUuid> Obj::optUuid(const QString &key) const {
    return has(key) ? std::optional(uuid(key)) : std::nullopt;
}

} // namespace Json
} // namespace Platform
