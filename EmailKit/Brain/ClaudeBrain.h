#pragma once
#include "EmailKit/Brain/Brain.h"

#include <QJsonObject>
#include <QJsonValue>
#include <chrono>

namespace EmailKit {

// The brain on the Claude messages service with the user's own API key: one request per question,
// its answer forced into a JSON schema.
//
// Failures: MailError::notSetUp with the sentence for a key that isn't accepted, the rate limit, a
// refusal, an unreadable answer and any other status; Platform::NetworkError when no answer
// arrives; Platform::JsonReadError when the answer or its text is not JSON.
class ClaudeBrain : public Brain {
public:
    static inline const QString displayName = QStringLiteral("Claude");
    static constexpr std::chrono::seconds timeout{120};

    explicit ClaudeBrain(QString apiKey);

    QString name() const override { return displayName; }
    const QString &apiKey() const { return m_apiKey; }

    QCoro::Task<Analysis> analyze(MailMessage message, QString signName, QString tone) const override;
    QCoro::Task<ScreenEmail> analyzeScreen(QString words, QImage image, QString signName,
                                           QString tone) const override;

    // The output schemas (built once).
    static const QJsonObject &schema();
    static const QJsonObject &screenSchema();

    // One request: the model's answer as a JSON object.
    QCoro::Task<QJsonObject> ask(QString system, QJsonValue content, QJsonObject schema) const;

private:
    QString m_apiKey;
};

} // namespace EmailKit
