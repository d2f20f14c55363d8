#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace TestKit {

// What a call did with the process's standard streams.
struct StdioUse {
    std::string written;         // the bytes it wrote to standard output (descriptor 1)
    bool waitedOnStdin = false;  // still running after the patience: it was reading standard input
};

// Runs `call` while standard input is a pipe that stays open and nobody writes to (as under a
// terminal or a parent that keeps its end), and standard output goes to a file of its own. A call
// that reads standard input would wait for ever: after `patience` the pipe is closed, so it reads
// the end and returns, and the result says it waited. Both descriptors are restored afterwards.
// Nothing else of the process may use descriptors 0 and 1 meanwhile.
StdioUse RunWithOpenStdin(const std::function<void()>& call,
                          std::chrono::milliseconds patience = std::chrono::seconds(5));

}  // namespace TestKit
