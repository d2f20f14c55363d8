#pragma once

#include <string>

namespace platform_server {

// The bytes of the demo library files "lib_<type>_<small version>.qdb": item libraries written by
// ItemVault's writer with the demo contents (QD the bill library, DE the quota library,
// gzip-compressed as its row marks it); empty for any other name. The same bytes on every call.
std::string DemoLibraryBytes(const std::string& name);

}  // namespace platform_server
