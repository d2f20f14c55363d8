#pragma once

#include <map>
#include <string>
#include <vector>

namespace TestKit {

// The "name=value" lines a probe program prints, by name (a later line wins).
using NameValues = std::map<std::string, std::string>;

// What one run of a program left behind.
struct ProgramRun {
    bool started = false;  // false when the program could not be executed
    int exitCode = -1;     // the exit status, or 128 + the signal number when a signal ended it
    std::string output;    // everything it wrote to standard output
    NameValues values;     // the "name=value" lines of `output`

    bool Succeeded() const { return started && exitCode == 0; }
};

// Runs `program` (a path) with `args` (argv[1..]) and exactly the environment `env` ("NAME=value"
// entries), collects its standard output and waits for it to end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env);

// The "name=value" lines of `text`; lines without '=' are skipped.
NameValues ParseNameValues(const std::string& text);

}  // namespace TestKit
