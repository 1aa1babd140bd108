#pragma once
#include <QString>
#include <exception>

namespace EmailKit {

// Why the mail tool could not take its picture; description() is the sentence shown.
class ScreenProblem : public std::exception {
public:
    enum class Kind { Failed, NoPermission };
    static ScreenProblem failed(QString text) { return ScreenProblem(Kind::Failed, std::move(text)); }
    static ScreenProblem noPermission() { return ScreenProblem(Kind::NoPermission, {}); }

    Kind kind() const { return m_kind; }
    QString description() const;
    const char *what() const noexcept override { return "screen capture failed"; }

private:
    ScreenProblem(Kind kind, QString text)
        : m_kind(kind)
        , m_text(std::move(text)) {}
    Kind m_kind;
    QString m_text;
};

} // namespace EmailKit
