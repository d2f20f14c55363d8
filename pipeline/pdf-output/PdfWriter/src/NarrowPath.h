#pragma once

#include <string>

#include "os/Files.h"
#include "os/TextCodec.h"

namespace pdf_writer {

// Narrow paths and names of the interface are GBK; the file system's are UTF-8.
inline std::string Native(const std::string& gbk) { return os::NativePath(os::text::FromGbk(gbk)); }
inline std::string Narrow(const std::string& utf8) { return os::text::ToGbk(os::text::FromUtf8(utf8)); }

}  // namespace pdf_writer
