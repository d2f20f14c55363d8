#pragma once

#include "os/CString.h"
#include "os/Files.h"

// The test's second process (tests/child/BusPeer.cpp), from the program folder.
inline CString BusPeerProgram() { return os::FromNativePath(KVX_BIN_DIR) + L"/BusPeer"; }
