#include "Platform/SharedLibrary.h"

#include <QStringList>
#include <dlfcn.h>

namespace Platform {

SharedLibrary::SharedLibrary(const char *what, std::initializer_list<const char *> names)
    : m_what(QString::fromUtf8(what)) {
    QStringList tried;
    for (const char *name : names) {
        // Its symbols stay out of the global scope: nothing else may bind to them by accident.
        m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (m_handle) return;
        const char *why = dlerror();
        tried << (why ? QString::fromLocal8Bit(why) : QString::fromUtf8(name));
    }
    m_error = QStringLiteral("%1 could not be loaded: %2").arg(m_what, tried.join(QStringLiteral("; ")));
}

void *SharedLibrary::address(const char *symbol) {
    if (!m_handle) return nullptr;
    dlerror();
    void *at = dlsym(m_handle, symbol);
    if (!at && m_error.isEmpty())
        m_error = QStringLiteral("%1 has no %2").arg(m_what, QString::fromUtf8(symbol));
    return at;
}

} // namespace Platform
