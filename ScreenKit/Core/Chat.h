#pragma once
#include "Platform/Cancellation.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>

namespace ScreenKit {

// A conversation with a language model about the screen. The object keeps the conversation: each
// send continues it. One question at a time; main thread only; the object must outlive the task
// that send returns.
class Chat {
public:
    virtual ~Chat() = default;

    // Receives the whole answer so far each time more arrived (never a piece to append), on the
    // main thread.
    using Update = std::function<void(const QString &)>;

    // Gives the final answer, which may differ from the last update. Throws BrainError (a sentence
    // for the user), Platform::NetworkError::cancelled once the cancellation fired, or another
    // error of the platform unchanged (a stream that broke off).
    virtual QCoro::Task<QString> send(QString question, Update update,
                                      QPointer<Platform::Cancellation> cancellation = {}) = 0;
};

} // namespace ScreenKit
