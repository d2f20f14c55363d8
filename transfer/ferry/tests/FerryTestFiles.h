#pragma once

#include <string>

#include "TestKit/FileBytes.h"
#include "os/CString.h"
#include "os/Files.h"

// The bytes of a file named by a wide path; empty when it cannot be read.
inline std::string Bytes(const CString& path) { return TestKit::FileBytes(os::NativePath(path)); }
