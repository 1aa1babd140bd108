#pragma once
// Runs blocking work (sockets, OCR, file reads) on the global thread pool and awaits it
// from the main thread. The work must not touch store state. Exceptions thrown by the
// work are rethrown to the awaiting coroutine.
#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace Platform {

template <class F> auto background(F work) -> QCoro::Task<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        std::exception_ptr error = co_await QtConcurrent::run([work = std::move(work)]() mutable {
            try {
                work();
                return std::exception_ptr();
            } catch (...) {
                return std::current_exception();
            }
        });
        if (error) std::rethrow_exception(error);
    } else {
        struct Outcome {
            std::optional<R> value;
            std::exception_ptr error;
        };
        Outcome out = co_await QtConcurrent::run([work = std::move(work)]() mutable {
            Outcome o;
            try {
                o.value.emplace(work());
            } catch (...) {
                o.error = std::current_exception();
            }
            return o;
        });
        if (out.error) std::rethrow_exception(out.error);
        co_return std::move(*out.value);
    }
}

} // namespace Platform
