#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace TestKit {

// The whole content of a file as bytes; empty when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace TestKit
