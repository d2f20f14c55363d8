#pragma once

#include <string>

// Files for the upload tests: bytes that differ by seed, and their digest as the clients make it.
namespace AddinTestKit {

std::string SampleBytes(std::size_t size, unsigned seed);
// The MD5 of the bytes (32 lower-case hex digits), through the toolbox's file digest.
std::string SampleMd5(const std::string& bytes);

}  // namespace AddinTestKit
