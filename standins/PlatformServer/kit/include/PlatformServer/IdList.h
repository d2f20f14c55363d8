#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform_server {

// Splits an id list of the wire ("3,5;7 9") into numbers; false when a piece is not a number.
bool ParseIds(const std::string& text, std::vector<std::int64_t>& out);

}  // namespace platform_server
