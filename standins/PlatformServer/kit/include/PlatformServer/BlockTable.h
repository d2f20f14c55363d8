#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform_server {

// The block table of a file as the download engine takes it: root "QVFileBlockInfo" with the
// attributes FileMD5 (lower-case hex), BlockSize and FileSize, then one "BlockItem" per block with
// "BlockId" (from 1) and "BlockMD5". False when the file cannot be read.
bool BuildBlockTable(const std::filesystem::path& file, std::int64_t blockSize, std::string& xml,
                     std::string* fileMd5 = nullptr);

}  // namespace platform_server
