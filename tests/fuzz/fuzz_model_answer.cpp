// A model's whole answer to the mail brains is read into an analysis or a screen's e-mail without
// a crash, a hang or a sanitizer report. First byte: the reader (0: Claude's answer, 1: the local
// model server's chat answer, 2: the filled-in object itself, 3: an analysis as the data file
// keeps it); second byte: the answer's status. Failures are the readers' own errors only.
#include "EmailKit/Brain/ClaudeAnswer.h"
#include "EmailKit/Brain/LocalAnswer.h"
#include "EmailKit/Transport/MailError.h"
#include "Platform/Json.h"
#include "Platform/JsonReadError.h"
#include "Platform/LocalModelAnswer.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace EmailKit;

namespace {

const QString subject = QStringLiteral("Field trip");

// An e-mail found on the screen always comes with a reply to offer.
void check(const ScreenEmail &s) {
    if (s.found && s.replies.isEmpty()) __builtin_trap();
}

void claude(const QJsonObject &o) {
    if (ClaudeAnswer::analysis(o, subject).replies.size() > 3) __builtin_trap();
    const ScreenEmail s = ClaudeAnswer::screenEmail(o);
    if (s.replies.size() > 3) __builtin_trap();
    check(s);
}

void local(const QJsonObject &o) {
    volatile qsizetype sink = LocalAnswer::analysis(o, subject).summary.size();
    (void)sink;
    check(LocalAnswer::screenEmail(o));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    static const int statuses[] = {200, 200, 200, 200, 400, 401, 403, 413, 429, 500, 503, 529};
    const int status = statuses[data[1] % std::size(statuses)];
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    switch (data[0] % 4) {
    case 0:
        try {
            claude(ClaudeAnswer::object(Platform::HttpAnswer{status, body}));
        } catch (const MailError &e) {
            if (e.kind() != MailError::Kind::notSetUp || e.text().isEmpty()) __builtin_trap();
        } catch (const Platform::JsonReadError &) {
        }
        break;
    case 1:
        try {
            (void)Platform::LocalModelAnswer::firstModel(status, body);
        } catch (const Platform::LocalModelError &) {
        }
        try {
            local(Platform::LocalModelAnswer::completion(status, body));
        } catch (const Platform::LocalModelError &e) {
            if (e.message().isEmpty()) __builtin_trap();
        }
        break;
    case 2: {
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        claude(o);
        local(o);
        break;
    }
    default: {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        try {
            const Analysis a = Analysis::fromJson(doc.object());
            const QByteArray saved = QJsonDocument(toJson(a).toObject()).toJson(QJsonDocument::Compact);
            if (!(Analysis::fromJson(QJsonDocument::fromJson(saved).object()) == a)) __builtin_trap();
        } catch (const Platform::DecodingError &) {
        }
        break;
    }
    }
    return 0;
}
