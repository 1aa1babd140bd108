#pragma once
#include "EmailKit/Brain/Brain.h"

namespace EmailKit {

// The brain without a model: fixed rules and two canned replies. Never fails, never waits; the
// fallback of the other brains.
class BasicBrain : public Brain {
public:
    static inline const QString displayName = QStringLiteral("Basic (no AI)");

    QString name() const override { return displayName; }
    QCoro::Task<Analysis> analyze(MailMessage message, QString signName, QString tone) const override;
    QCoro::Task<ScreenEmail> analyzeScreen(QString words, QImage image, QString signName,
                                           QString tone) const override;

    // The same work without a coroutine (what the two operations return).
    static Analysis analyzeNow(const MailMessage &message, const QString &signName);
    static ScreenEmail analyzeScreenNow(const QString &words, const QString &signName);
};

} // namespace EmailKit
