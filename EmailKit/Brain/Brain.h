#pragma once
#include "EmailKit/Brain/ScreenEmail.h"
#include "EmailKit/Digest/Analysis.h"
#include "EmailKit/Transport/MailMessage.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

namespace EmailKit {

// A language model (or the rules standing in for one) that reads mail. Brains keep no state
// between calls, so one may be made afresh for every question; it must outlive the tasks it
// returns. Main thread only.
class Brain {
public:
    virtual ~Brain() = default;

    // The display name, stored in the digest and shown on the reply panel.
    virtual QString name() const = 0;
    // One fetched e-mail. signName and tone are used as they are (never trimmed).
    virtual QCoro::Task<Analysis> analyze(MailMessage message, QString signName, QString tone) const = 0;
    // The words read off a screen (lines separated by line feeds) and, when there is one, the
    // picture they were read from (a null image: none).
    virtual QCoro::Task<ScreenEmail> analyzeScreen(QString words, QImage image, QString signName,
                                                   QString tone) const = 0;
};

} // namespace EmailKit
