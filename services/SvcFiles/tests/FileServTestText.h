#pragma once

#include <string>

#include "SvcFiles/FileServGrp.h"
#include "os/TextCodec.h"

// What both test files say of texts and of the add-in's entry point.
inline CString W(const std::string& s) { return os::text::FromUtf8(s); }
inline File_Serv::IFileServGrp& Grp() { return *GetFileServGrp(); }
