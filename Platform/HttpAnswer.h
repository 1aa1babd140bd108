#pragma once
#include <QByteArray>

namespace Platform {

// A whole HTTP answer: its status and body, whatever the status.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

} // namespace Platform
