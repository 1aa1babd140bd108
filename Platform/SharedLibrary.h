#pragma once
// A system library opened on first use instead of at start, so that an idle app pays neither the time
// to map it nor the memory it holds. The library stays loaded for the rest of the process: the engines
// behind it keep threads and globals that must not be unmapped under them.
#include <QString>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Platform {

class SharedLibrary {
public:
    // Opens the first of `names` that loads (each a file name searched as the dynamic linker does, or a
    // path); `what` names the feature in the error text.
    SharedLibrary(const char *what, std::initializer_list<const char *> names);
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    bool isLoaded() const { return m_handle != nullptr; }
    // Why the library or one of its symbols could not be had; empty while all went well.
    const QString &error() const { return m_error; }

    // Points `fn` at the library's symbol; false (and `fn` null, the error set) when it has none.
    template <typename Fn> bool resolve(Fn *&fn, const char *symbol) {
        fn = reinterpret_cast<Fn *>(address(symbol));
        return fn != nullptr;
    }
    void *address(const char *symbol);

    // Gives up the resident pages of code and constant data of this library and of the ones it
    // brought in (not those another part of the program had loaded before): a library that sits
    // unused for long then holds no memory, and what runs again is mapped back in on demand.
    void pageOut() const;

private:
    struct Span {
        char *start;
        size_t size;
    };

    QString m_what;
    void *m_handle = nullptr;
    QString m_error;
    // The read-only segments the opening mapped.
    std::vector<Span> m_brought;
};

} // namespace Platform
