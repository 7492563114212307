// unreachable-tool: stands in for the set-user-ID wake helper tool once it has left its
// caller. Installed set-user-ID root by a test, it takes root as its real user too, so that the
// user who started it can no longer signal it, then waits until every writer of the pipe on its
// descriptor 3 has closed it.

#include <cerrno>
#include <unistd.h>

int main()
{
    if (::geteuid() == 0 && ::setresuid(0, 0, 0) != 0)
        return 1;
    char byte;
    ssize_t got;
    while ((got = ::read(3, &byte, 1)) > 0 || (got < 0 && errno == EINTR)) {
    }
    return 0;
}
