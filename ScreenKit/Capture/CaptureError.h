#pragma once
#include <QString>
#include <exception>

namespace ScreenKit {

// Why no picture was taken; description() is the sentence the panel shows.
class CaptureError : public std::exception {
public:
    enum class Kind { Failed, NoPermission };
    static CaptureError failed(QString text) { return CaptureError(Kind::Failed, std::move(text)); }
    static CaptureError noPermission() { return CaptureError(Kind::NoPermission, {}); }

    Kind kind() const { return m_kind; }
    QString description() const;
    const char *what() const noexcept override { return "capture failed"; }

private:
    CaptureError(Kind kind, QString text)
        : m_kind(kind)
        , m_text(std::move(text)) {}
    Kind m_kind;
    QString m_text;
};

} // namespace ScreenKit
