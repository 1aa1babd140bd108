#include "Platform/SharedLibrary.h"

#include <QSet>
#include <QStringList>
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform {

namespace {

// The load addresses of the objects mapped now (the program, its libraries, those opened since).
QSet<quintptr> loadedObjects() {
    QSet<quintptr> bases;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            static_cast<QSet<quintptr> *>(data)->insert(quintptr(info->dlpi_addr));
            return 0;
        },
        &bases);
    return bases;
}

} // namespace

SharedLibrary::SharedLibrary(const char *what, std::initializer_list<const char *> names)
    : m_what(QString::fromUtf8(what)) {
    const QSet<quintptr> before = loadedObjects();
    QStringList tried;
    for (const char *name : names) {
        // Its symbols stay out of the global scope: nothing else may bind to them by accident.
        m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (m_handle) break;
        const char *why = dlerror();
        tried << (why ? QString::fromLocal8Bit(why) : QString::fromUtf8(name));
    }
    if (!m_handle) {
        m_error = QStringLiteral("%1 could not be loaded: %2").arg(m_what, tried.join(QStringLiteral("; ")));
        return;
    }
    struct Walk {
        const QSet<quintptr> &before;
        std::vector<Span> &spans;
    } walk{before, m_brought};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *w = static_cast<Walk *>(data);
            if (w->before.contains(quintptr(info->dlpi_addr))) return 0;
            const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &ph = info->dlpi_phdr[i];
                // Writable segments hold the library's state (and its relocated pointers): never those.
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
                const uintptr_t from = (info->dlpi_addr + ph.p_vaddr) & ~(page - 1);
                const uintptr_t to = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + page - 1) & ~(page - 1);
                w->spans.push_back({reinterpret_cast<char *>(from), size_t(to - from)});
            }
            return 0;
        },
        &walk);
}

void *SharedLibrary::address(const char *symbol) {
    if (!m_handle) return nullptr;
    dlerror();
    void *at = dlsym(m_handle, symbol);
    if (!at && m_error.isEmpty())
        m_error = QStringLiteral("%1 has no %2").arg(m_what, QString::fromUtf8(symbol));
    return at;
}

void SharedLibrary::pageOut() const {
    // These pages were never written: dropped, they come back from the file on the next touch. (A
    // page-out hint is not taken for pages the page cache keeps in large blocks.)
    for (const Span &s : m_brought)
        madvise(s.start, s.size, MADV_DONTNEED);
}

} // namespace Platform
