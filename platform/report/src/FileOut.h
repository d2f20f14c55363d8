#pragma once

#include <string>

namespace report::detail {

// Puts `bytes` at `path` through the OS layer's whole-file write (beside, then renamed over), so an
// existing file is replaced only by a whole one. False with the reason in `error`.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace report::detail
