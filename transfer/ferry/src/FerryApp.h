#pragma once

#include <string>

namespace Ferry {

// With this environment variable at "1" the program logs every box to standard error and gives it
// its default answer (process tests).
constexpr const char* kLogPromptsVariable = "KVX_FERRY_LOG_PROMPTS";

// What the program writes to standard error when there is no display to show its window on.
extern const std::string kNoDisplayLine;

// The program: display check, start-up, the window, shutdown. Returns the exit status.
int RunFerry(int argc, char** argv);

}  // namespace Ferry
