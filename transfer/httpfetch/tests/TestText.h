#pragma once

#include <string>

#include "os/TextCodec.h"

// Texts of the tests: UTF-8 for messages and queries, wide for the downloader.
inline std::string U(const CString& s) { return os::text::ToUtf8(s); }
inline CString W(const std::string& s) { return os::text::FromUtf8(s); }
