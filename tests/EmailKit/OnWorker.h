#pragma once
// Runs blocking transport work on a worker thread through Platform::background while the
// test's main thread keeps its event loop (and so any in-process server) going.
#include "EmailKit/Transport/MailError.h"
#include "Platform/Background.h"

#include <QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// QCoro::waitFor never returns when the awaited task throws, so the work hands its exception
// back as a value and it is rethrown here.
template <class F> auto onWorker(F work) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        struct Outcome {
            std::exception_ptr error;
        };
        const Outcome out = QCoro::waitFor(Platform::background([&work]() -> Outcome {
            try {
                work();
                return {};
            } catch (...) {
                return {std::current_exception()};
            }
        }));
        if (out.error) std::rethrow_exception(out.error);
    } else {
        struct Outcome {
            std::optional<R> value;
            std::exception_ptr error;
        };
        Outcome out = QCoro::waitFor(Platform::background([&work]() -> Outcome {
            try {
                return {work(), {}};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        }));
        if (out.error) std::rethrow_exception(out.error);
        return std::move(*out.value);
    }
}

// The MailError the work threw on its worker, or nullopt when it finished normally.
template <class F> std::optional<EmailKit::MailError> mailErrorOf(F work) {
    try {
        onWorker(std::move(work));
    } catch (const EmailKit::MailError &e) {
        return e;
    }
    return std::nullopt;
}

namespace EmailKit {
// Lets QCOMPARE print a MailError.
inline char *toString(const MailError &e) {
    return qstrdup(e.description().toUtf8().constData());
}
} // namespace EmailKit
