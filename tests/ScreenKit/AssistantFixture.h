#pragma once
// Pieces the assistant tests share: a picture of known text, event streams of both model servers,
// and a capture stand-in that hands the picture over after a pause.
#include "Platform/RunningApp.h"
#include "ScreenKit/Capture/CaptureError.h"
#include "ScreenKit/Capture/Shot.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QFont>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace AssistantFixture {

// Dark text on white, large enough for the reader to read it exactly.
inline QImage picture(const QStringList &lines) {
    QImage image(900, 60 + 50 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    for (qsizetype i = 0; i < lines.size(); ++i)
        p.drawText(30, 60 + 50 * int(i), lines.at(i));
    return image;
}

// A capture that gives the shot after `pause` (or throws `error` when set).
inline std::function<QCoro::Task<ScreenKit::Shot>(std::optional<Platform::RunningApp>, bool)>
capturer(ScreenKit::Shot shot, std::chrono::milliseconds pause = std::chrono::milliseconds(0),
         std::optional<ScreenKit::CaptureError> error = std::nullopt, int *calls = nullptr) {
    return [=](std::optional<Platform::RunningApp>, bool whole) -> QCoro::Task<ScreenKit::Shot> {
        if (calls) ++*calls;
        if (pause.count() > 0) co_await QCoro::sleepFor(pause);
        if (error) throw *error;
        ScreenKit::Shot s = shot;
        s.whole = whole;
        if (whole) s.title.clear();
        co_return s;
    };
}

inline QByteArray sse(const QByteArray &type, const QByteArray &json) {
    return "event: " + type + "\ndata: " + json + "\n\n";
}

inline QByteArray claudeDelta(const QString &text) {
    const QJsonObject event{{"type", "content_block_delta"},
                            {"index", 0},
                            {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}};
    return sse("content_block_delta", QJsonDocument(event).toJson(QJsonDocument::Compact));
}

inline QByteArray claudeEnd() {
    return sse("message_delta", "{\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"}}") +
           sse("message_stop", "{\"type\":\"message_stop\"}");
}

inline QByteArray localChunk(const QString &text) {
    const QJsonObject delta{{"content", text}};
    return "data: {\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":" +
           QJsonDocument(delta).toJson(QJsonDocument::Compact) + ",\"finish_reason\":null}]}\n\n";
}

inline QByteArray localEnd() {
    return "data: "
           "{\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":"
           "\"stop\"}]}\n\ndata: [DONE]\n\n";
}

} // namespace AssistantFixture
