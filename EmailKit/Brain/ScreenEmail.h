#pragma once
#include "EmailKit/Digest/Reply.h"

#include <QList>
#include <QString>

namespace EmailKit {

// What a brain made of the words of a screen. Never written to a file.
struct ScreenEmail {
    bool found = false; // one open e-mail to answer; false offers no replies
    QString from;       // the sender as read off the screen
    QString subject;    // possibly empty
    QString summary;
    QList<Reply> replies;

    bool operator==(const ScreenEmail &) const = default;
};

} // namespace EmailKit
