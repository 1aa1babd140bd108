#pragma once
// A Claude Messages stream as the fake model server sends it: one text delta, then the end.
#include "servers/FakeHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace HvnTest {

inline QByteArray sse(const QByteArray &type, const QByteArray &json) {
    return "event: " + type + "\ndata: " + json + "\n\n";
}

// `text` at once, the end `endAfterMs` later (a button stays busy meanwhile).
inline FakeHttpServer::Script claudeGreeting(const QString &text, int endAfterMs = 0) {
    const QByteArray delta =
        QJsonDocument(QJsonObject{{"type", "content_block_delta"},
                                  {"index", 0},
                                  {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}})
            .toJson(QJsonDocument::Compact);
    return FakeHttpServer::chunked(
        200,
        {{sse("content_block_delta", delta), 0},
         {sse("message_delta", "{\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"}}") +
              sse("message_stop", "{\"type\":\"message_stop\"}"),
          endAfterMs}},
        "text/event-stream");
}

} // namespace HvnTest
