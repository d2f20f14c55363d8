#pragma once

#include <string>

namespace Ferry {

// What the program writes to standard error when there is no display to show its window on.
extern const std::string kNoDisplayLine;

// The program: display check, start-up, the window, shutdown. Returns the exit status.
int RunFerry(int argc, char** argv);

}  // namespace Ferry
