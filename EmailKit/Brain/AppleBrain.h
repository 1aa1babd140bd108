#pragma once
#include "EmailKit/Brain/Brain.h"
#include "Platform/LocalModelClient.h"

#include <QJsonObject>

namespace EmailKit {

// The brain on the on-device model: a local model server on loopback (Platform::LocalModelClient),
// asked for answers that fill a JSON schema. Each call is a conversation of its own.
//
// Failures of the model (Platform::LocalModelError, Platform::NetworkError) are passed on
// unchanged.
class AppleBrain : public Brain {
public:
    static inline const QString displayName = QStringLiteral("On-device AI");

    QString name() const override { return displayName; }
    QCoro::Task<Analysis> analyze(MailMessage message, QString signName, QString tone) const override;
    QCoro::Task<ScreenEmail> analyzeScreen(QString words, QImage image, QString signName,
                                           QString tone) const override;

    // Asked anew each time, never cached.
    static QCoro::Task<bool> isAvailable();
    // Empty when available, else the sentence that says why not.
    static QCoro::Task<QString> unavailableReason();
    static QString reasonText(Platform::LocalModelClient::Availability availability);

    // The output schemas (built once): "Analysis" and "ScreenEmail".
    static const QJsonObject &schema();
    static const QJsonObject &screenSchema();
};

} // namespace EmailKit
