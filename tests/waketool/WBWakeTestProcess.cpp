/*
 * Starts programs from argument vectors and turns the way they ended into one number. start puts
 * this process's environment behind the given entries; startAs passes the given entries alone and
 * changes identity between fork and exec. A pid from either has to be waited for once, or the
 * ended child stays a zombie; run does both steps itself.
 */
#include "WBWakeTestProcess.h"

#include <cerrno>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace WBWakeTestProcess {

pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& path)
{
    // argv needs writable pointers, so they point into this copy, which must not change or go
    // before the spawn.
    std::vector<std::string> strings = arguments;
    std::vector<char*> argv;
    for (std::string& argument : strings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    // The given entries first: the first of two with one name is the one read.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    for (char** entry = environ; *entry; ++entry)
        envp.push_back(*entry);
    envp.push_back(nullptr);
    const std::string& program = path.empty() ? arguments.front() : path;
    pid_t pid = -1;
    // posix_spawn returns the error itself and, unlike posix_spawnp, does not search PATH.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

pid_t startAs(uid_t uid, gid_t gid, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment)
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> strings = arguments;
    std::vector<char*> argv;
    for (std::string& argument : strings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. Status 126 means the ids could not be taken, 127 that the program could not be run;
    // _exit leaves the parent's copied output buffers unflushed.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
        ::_exit(126);
    ::execve(argv.front(), argv.data(), envp.data());
    ::_exit(127);
}

int wait(pid_t pid)
{
    int status = 0;
    pid_t done;
    do
        done = ::waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A run ended by SIGKILL, signal 9, gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

int run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
        const std::string& path)
{
    const pid_t pid = start(arguments, environment, path);
    return pid < 0 ? -1 : wait(pid);
}

} // namespace WBWakeTestProcess
