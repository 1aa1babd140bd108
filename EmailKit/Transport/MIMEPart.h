#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

namespace EmailKit::MIME {

// One message or body part cut into its headers and its raw body. Header names are lower-case;
// values are unfolded and trimmed, and the first of a repeated header is the one kept.
struct Part {
    QHash<QString, QString> headers;
    QByteArray body;

    bool operator==(const Part &) const = default;
};

} // namespace EmailKit::MIME
