#pragma once

// A program that needs a display (the on-screen benchmarks): without one it runs itself again under
// xvfb-run, once (the rerun is marked in its environment). Header only.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace TestKit {

// Returns true when the program has a display or is the rerun; otherwise the process becomes
// xvfb-run running `argv[0]`, and false comes back only when xvfb-run could not be started.
inline bool HaveDisplayOrRerunUnderXvfb(char** argv, const char* name)
{
    if (std::getenv("DISPLAY") || std::getenv("KVX_RERUN_UNDER_XVFB")) return true;
    setenv("KVX_RERUN_UNDER_XVFB", "1", 1);
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", argv[0], static_cast<char*>(nullptr));
    std::printf("%s: no display and no xvfb-run\n", name);
    return false;
}

}  // namespace TestKit
