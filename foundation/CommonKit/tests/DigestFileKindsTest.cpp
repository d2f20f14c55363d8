#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "CommonKit/Digest.h"
#include "TestKit/TempFolder.h"

namespace {

// Entries that are not files have no content to digest: they give "OpenErr" at once, and a named
// pipe never keeps the caller waiting for a writer.
TEST(DigestSpecialFilesTest, OnlyFilesAreDigested)
{
    TestKit::TempFolder folder("digest-special");
    ASSERT_TRUE(folder.Ok());
    const std::filesystem::path dir(folder.Path());
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::ofstream(dir / "file.txt", std::ios::binary) << "abc";
    std::filesystem::create_symlink(dir / "file.txt", dir / "link.txt");
    std::filesystem::create_symlink(dir / "pipe", dir / "link.pipe");

    const std::pair<const char*, const wchar_t*> cases[] = {
        {"pipe", L"OpenErr"},
        {"link.pipe", L"OpenErr"},
        {"link.txt", L"900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const auto& [name, digest] : cases) {
        EXPECT_EQ(TKVX_TOOLBOX::GetFileMD5Code((dir / name).c_str()), digest) << name;
    }
}

}  // namespace
