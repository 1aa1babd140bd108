// halvenor-exchange A B: swaps two folders in one step (renameat2 with RENAME_EXCHANGE), so an
// update stopped at any moment leaves a whole app at each path. The install script runs it.
// Exit status: 0 swapped; 3 the file system can't swap in one step (the script then renames
// twice); 1 anything else (nothing changed).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fputs("usage: halvenor-exchange A B\n", stderr);
        return 1;
    }
    if (::renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) == 0) return 0;
    const int error = errno;
    std::fprintf(stderr, "halvenor-exchange: %s\n", std::strerror(error));
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ? 3 : 1;
}
