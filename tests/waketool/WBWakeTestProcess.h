#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts programs for the tests without a shell, with this process's environment plus the
// given "NAME=value" entries.
namespace WBWakeTestProcess {
// The child's pid, or -1 when it could not start. The first argument is the program's path;
// path, when given, is the file run in its place (argv[0] stays as given).
pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& path = {});
// As start, in a child that first takes the given user and group ids, all of them, with no
// supplementary group: a process of that user, with no right of root left.
pid_t startAs(uid_t uid, gid_t gid, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {});
// The exit status; 128 + the signal when one ended it; -1 when it could not be waited for.
int wait(pid_t pid);
int run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
        const std::string& path = {});
} // namespace WBWakeTestProcess
