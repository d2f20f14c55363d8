#pragma once

#include <string>

namespace Ferry {

// With this environment variable at "1" the program logs every box to standard error and gives it
// its default answer (process tests).
constexpr const char* kLogPromptsVariable = "KVX_FERRY_LOG_PROMPTS";
// With this environment variable set to button ids ("1000", "1000;1002") the program, once its window
// is on screen, writes its rows to standard error ("row <n> <task id> <status>") and clicks each button
// on the first row, as a user would (process tests).
constexpr const char* kPressVariable = "KVX_FERRY_PRESS";

// What the program writes to standard error when there is no display to show its window on.
extern const std::string kNoDisplayLine;

// The program: display check, start-up, the window, shutdown. Returns the exit status.
int RunFerry(int argc, char** argv);

}  // namespace Ferry
