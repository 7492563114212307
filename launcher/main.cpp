// warblet-helper: started at login, it starts the warblet program that lies beside it with the
// one option "-S" (no recorder window), in a session of its own, and ends without waiting.
// Its own arguments are ignored; it ends with status 0 even when the program cannot start.

#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The path of this program's own file, empty when it cannot be read.
std::string ownPath()
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (size_t(length) < buffer.size())
            return std::string(buffer.data(), size_t(length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

int main()
{
    std::string program = ownPath();
    const std::string::size_type slash = program.rfind('/');
    if (slash == std::string::npos)
        return 0;
    program.erase(slash + 1);
    program += WB_MAIN_EXECUTABLE;

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string option = "-S";
    char* arguments[] = {program.data(), option.data(), nullptr};
    pid_t child;
    posix_spawn(&child, program.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    return 0;
}
