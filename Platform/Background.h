#pragma once
// Runs blocking work (sockets, OCR, file reads) on the global thread pool and awaits it
// from the main thread. The work must not touch store state. Exceptions thrown by the
// work are rethrown to the awaiting coroutine. Callers name the closure before the co_await:
// g++ 12 destroys a closure that is a temporary inside a co_await expression twice.
#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace Platform {

namespace BackgroundDetail {

template <class R> struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
};

template <class R> QCoro::Task<R> await(QFuture<Outcome<R>> future) {
    Outcome<R> out = co_await future;
    if (out.error) std::rethrow_exception(out.error);
    co_return std::move(*out.value);
}

inline QCoro::Task<void> awaitVoid(QFuture<std::exception_ptr> future) {
    std::exception_ptr error = co_await future;
    if (error) std::rethrow_exception(error);
}

} // namespace BackgroundDetail

// Not a coroutine itself: g++ 12 mishandles closures held in a coroutine's frame (captures
// destroyed twice or never), so the work goes to the pool before any coroutine sees it and only
// its future is awaited.
template <class F> auto background(F &&work) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>>> {
    using W = std::decay_t<F>;
    using R = std::invoke_result_t<W>;
    if constexpr (std::is_void_v<R>) {
        return BackgroundDetail::awaitVoid(QtConcurrent::run([w = W(std::forward<F>(work))]() mutable {
            try {
                w();
                return std::exception_ptr();
            } catch (...) {
                return std::current_exception();
            }
        }));
    } else {
        return BackgroundDetail::await<R>(QtConcurrent::run([w = W(std::forward<F>(work))]() mutable {
            BackgroundDetail::Outcome<R> o;
            try {
                o.value.emplace(w());
            } catch (...) {
                o.error = std::current_exception();
            }
            return o;
        }));
    }
}

} // namespace Platform
