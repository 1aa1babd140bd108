#pragma once
// Runs blocking work on a thread of its own, as background work does, and hands back its value or
// rethrows its exception here. The main thread just waits: the work must not need its events.
// (A thread-pool future would not do: waiting for one that hasn't started runs it right here.)
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

template <class F> auto onWorkerThread(F work) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    std::exception_ptr error;
    if constexpr (std::is_void_v<R>) {
        std::thread([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        }).join();
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<R> value;
        std::thread([&] {
            try {
                value.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
        }).join();
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
}
