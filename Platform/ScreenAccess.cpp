/*
 * Two process-wide atomics hold the refusal and the count of requests, so any thread can use them
 * without a lock.
 */
#include "Platform/ScreenAccess.h"

#include <atomic>

namespace Platform::ScreenAccess {
namespace {
std::atomic<bool> denied{false};
std::atomic<int> requests{0};
} // namespace

bool allowed() {
    return !denied;
}

bool askPermission() {
    ++requests;
    return !denied;
}

int requestCount() {
    return requests;
}

void setDeniedForTesting(bool d) {
    denied = d;
}

} // namespace Platform::ScreenAccess
