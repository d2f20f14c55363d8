#pragma once

#include <string>
#include <vector>

namespace platform_server {

// `PlatformServer admin ...`: the administrator's commands on the store (../README.md, "The administrator's
// commands"), run beside the servers on the same --db: an office's enterprise and its users, each change one
// transaction. `args` are the words after "admin". A password is read from standard input, never from the command
// line: prompted for twice without echo when it is a terminal, else its first line. Gives the exit status: 0 done,
// 1 refused or the store failed (one line on standard error), 2 a bad command line.
int RunAdmin(const std::vector<std::string>& args);

// The usage of the commands (`PlatformServer admin --help`).
const char* AdminUsage();

}  // namespace platform_server
