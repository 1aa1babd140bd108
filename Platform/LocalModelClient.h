#pragma once
// The on-device model: a local model server on loopback that speaks the OpenAI-compatible chat API
// (as llama.cpp's server and similar local runtimes do). Shared by the mail brain (one answer that
// fills a JSON schema) and the screen tool's chat (a streamed text answer). Main thread only.
//
//   what the server does                                 what the callers get
//   GET /v1/models: 200 with at least one model          available
//   GET /v1/models: 503 (loading its model)              unavailable, modelNotReady
//   nothing answers, another status, no model listed     unavailable, other
//   chat: the model list is 503 or lists no model        LocalModelError assetsUnavailable
//   chat: 400 whose error speaks of the context size     LocalModelError exceededContextWindowSize
//   chat: an error event in the stream                   as its status would, the context rule first
//   chat: 503                                            LocalModelError assetsUnavailable
//   chat: 429                                            LocalModelError rateLimited
//   chat: finish_reason "content_filter"                 LocalModelError guardrailViolation
//   chat: a "refusal" text in the message                LocalModelError refusal
//   chat: finish_reason "length" in a schema answer      LocalModelError exceededContextWindowSize
//   chat: 200 without a choice, or content not JSON      LocalModelError unreadable
//   chat: any other status                               LocalModelError other
//   chat: nothing answers, the answer breaks off         NetworkError
#include "Platform/Cancellation.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

namespace Platform::LocalModelClient {

// The server's base address is the user-defaults key below; http only to a loopback address,
// https anywhere.
inline const QString baseUrlKey = QStringLiteral("hvnLocalModelURL");
inline const QString defaultBaseUrl = QStringLiteral("http://127.0.0.1:8080");
QUrl baseUrl();

// What the probe of the server found.
enum class Availability { available, modelNotReady, other };

// The sentence shown for an availability: empty when available. The mail brain and the screen
// chat show the same texts.
QString reasonText(Availability availability);
// Where the settings show an unavailable model: the address that was tried, so the student can
// tell which server to start.
QString triedText();

// GET /v1/models with a short time-out; never throws.
QCoro::Task<Availability> availability();
// The model the server lists first, for the "model" member. Throws NetworkError or
// LocalModelError (as the chat requests do) when the list can't be had or is empty.
QCoro::Task<QString> firstModel(QPointer<Cancellation> cancellation = {});

// One chat message: {"role": role, "content": text}.
QJsonObject message(const QString &role, const QString &content);

// POST /v1/chat/completions, not streamed, with a response format of type "json_schema" named
// schemaName; gives the answer's content read as a JSON object. Throws LocalModelError,
// NetworkError.
QCoro::Task<QJsonObject> complete(QJsonArray messages, QString schemaName, QJsonObject schema,
                                  QPointer<Cancellation> cancellation = {});
// POST /v1/chat/completions with "stream": true; update receives the whole text so far after each
// piece that adds text; gives the whole text (possibly blank: judging that is the caller's).
// Throws LocalModelError (also for an error event in the stream), NetworkError.
QCoro::Task<QString> stream(QJsonArray messages, std::function<void(const QString &)> update,
                            QPointer<Cancellation> cancellation = {});

// How long a generation may go without data; the probe's time-out.
inline constexpr std::chrono::seconds generationTimeout{300};
inline constexpr std::chrono::seconds probeTimeout{5};

} // namespace Platform::LocalModelClient
