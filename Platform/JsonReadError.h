#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <exception>

namespace Platform {

// Bytes that are not a JSON text. Its description is the one sentence the system gives for any
// unreadable data; the parser's own words are kept for logs and tests.
class JsonReadError : public std::exception {
public:
    explicit JsonReadError(QString detail);

    const QString &detail() const { return m_detail; }
    QString description() const;
    const char *what() const noexcept override;

    // Reads any JSON value, a bare string, number or literal at the top included.
    static QJsonValue parse(const QByteArray &bytes);

private:
    QString m_detail;
};

} // namespace Platform
