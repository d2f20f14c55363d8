#pragma once

#include <string>
#include <vector>

#include "ServerTestKit/ServerProcess.h"

namespace ServerTestKit {

// What one run of the administrator's commands did.
struct AdminRun {
    int exitCode = -1;   // -1 when it could not be run or did not end within a minute
    std::string output;  // its standard output and error
};

// Runs `PlatformServer admin --db <the server's store> ARGS...` of the program folder beside the running server,
// its standard input the text `input` (the password of `user add` and `user passwd`, a line), and waits for it.
// Its files are in the server's work folder.
AdminRun RunAdmin(const ServerProcess& server, std::vector<std::string> args, const std::string& input = {});

}  // namespace ServerTestKit
