#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace ScreenKit {

// A failure of a chat back-end whose message is the sentence to show, unchanged.
class BrainError : public std::exception {
public:
    explicit BrainError(QString message);

    const QString &message() const { return m_message; }
    QString description() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace ScreenKit
