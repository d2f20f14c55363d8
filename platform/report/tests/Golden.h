/*
 * Compares a text with a stored golden file, or rewrites that file when the program was started
 * with the update option, in which case nothing is checked.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace reporttest {

// True when the test program was started with --update-goldens: goldens are then written, not
// compared.
inline bool UpdatingGoldens()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Arguments in cmdline each end in a NUL, so including it in the search keeps a longer option
    // that merely begins this way from matching.
    return args.find(std::string("--update-goldens") + '\0') != std::string::npos;
}

inline std::string GoldenPath(const std::string& name) { return std::string(KVX_TEST_DATA_DIR) + "/golden/" + name; }

inline void ExpectMatchesGolden(const std::string& actual, const std::string& name)
{
    if (UpdatingGoldens()) {
        std::ofstream(GoldenPath(name), std::ios::binary) << actual;
        return;
    }
    std::ifstream in(GoldenPath(name), std::ios::binary);
    ASSERT_TRUE(in) << "no golden " << name << " (run with --update-goldens)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "golden " << name;
}

}  // namespace reporttest
