/*
 * Cancels at most once, setting the flag before the signal so that slots already see it.
 */
#include "Platform/Cancellation.h"

namespace Platform {

void Cancellation::cancel() {
    if (m_cancelled) return;
    m_cancelled = true;
    emit cancelled();
}

} // namespace Platform
