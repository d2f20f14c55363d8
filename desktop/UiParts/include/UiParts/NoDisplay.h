#pragma once

#include <string>

#include "os/CString.h"
#include "os/Export.h"

namespace GUI {

// The one line a program with windows writes to standard error when it is started without a
// display, naming the program and how to run it under a virtual one.
KVX_API std::string NoDisplayLine(const std::string& program);

// The design's command line after the program name: the arguments joined by one blank (UTF-8).
KVX_API CString CommandTail(int argc, char** argv);

}  // namespace GUI
