/*
 * Takes named memory blocks through creation, sharing and removal, then checks the version text
 * found in a program's bytes and the swap of two folders. A block is a file reached by name
 * through Create and Open, or by path through PathOf, and the tests watch it both ways. Its life
 * hangs on the handles: the file must outlast the first reset and go with the last. The version
 * and folder tests work on plain files in a TestFolder instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "TestFolder.h"
#include "os/FileMapping.h"
#include "os/FileVersion.h"
#include "os/Files.h"
#include "os/NamedMapping.h"

namespace {

CString MappingName(const wchar_t* what)
{
    // The process id keeps two runs of these tests at the same time from meeting on one block.
    return CString::Formatted(L"NamedMappingTest-%d-%s", static_cast<int>(::getpid()), what);
}

}  // namespace

TEST(NamedMapping, CreatedOpenedSharedAndRemovedByTheLastHolder)
{
    const CString name = MappingName(L"shared");
    EXPECT_EQ(os::NamedMapping::Open(name), nullptr);
    // Starts as the opposite of the expected answer, so a Create that left it unset would be
    // noticed.
    bool existed = true;
    auto first = os::NamedMapping::Create(name, 2198, &existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(first->Size(), 2198u);
    first->Data()[0] = 1;
    // The block exists, so the 10 asked for here does not count: the size stays 2198 and the byte
    // written through the first handle shows.
    auto second = os::NamedMapping::Create(name, 10, &existed);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(existed);
    EXPECT_EQ(second->Size(), 2198u);
    EXPECT_EQ(second->Data()[0], 1);
    // A reader handed only the name maps the file itself.
    os::FileMapping reader;
    ASSERT_TRUE(reader.OpenExisting(os::NamedMapping::PathOf(name), os::FileMapping::Access::ReadOnly));
    EXPECT_EQ(reader.Data()[0], 1);
    reader.Close();
    const CString path = os::NamedMapping::PathOf(name);
    first.reset();
    EXPECT_TRUE(os::PathExists(path));
    second.reset();
    EXPECT_FALSE(os::PathExists(path));
}

TEST(NamedMapping, AFileLeftBehindIsNoBlock)
{
    const CString name = MappingName(L"stale");
    ASSERT_TRUE(os::WriteFile(os::NamedMapping::PathOf(name), std::string(100, 'x')));
    // The 100 bytes on disk have no live holder, so Open finds no block and Create starts afresh
    // with 50 bytes, the first of them 0 rather than 'x'.
    EXPECT_EQ(os::NamedMapping::Open(name), nullptr);
    bool existed = true;
    auto block = os::NamedMapping::Create(name, 50, &existed);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(block->Size(), 50u);
    EXPECT_EQ(block->Data()[0], 0);
}

TEST(FileVersion, MarkerReadByAScan)
{
    TestFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* version;
    } cases[] = {
        {"plain",
         std::string("\x7f"
                     "ELF") +
             std::string(100, '\0') + "KVXFILEVERSION=1.2.3.4" + std::string(1, '\0'),
         L"1.2.3.4"},
        {"across chunks", std::string(65536 - 8, 'a') + "KVXFILEVERSION=10.0.1.7" + std::string(10, '\0'), L"10.0.1.7"},
        {"bare marker first", std::string("KVXFILEVERSION=") + '\0' + "KVXFILEVERSION=2.0.0.1" + '\0', L"2.0.0.1"},
        {"no marker", std::string(1000, 'z'), L""},
        {"three parts", "KVXFILEVERSION=1.2.3" + std::string(1, '\0'), L""},
    };
    for (const Case& c : cases) {
        const CString path = folder / L"program";
        ASSERT_TRUE(os::WriteFile(path, c.bytes));
        EXPECT_EQ(os::GetFileVersion(path), CString(c.version)) << c.name;
    }
    EXPECT_EQ(os::GetFileVersion(folder / L"missing"), CString());
}

TEST(ExchangePaths, SwapsTwoFoldersInOneStep)
{
    TestFolder folder;
    ASSERT_TRUE(os::CreateDirectory(folder / L"old"));
    ASSERT_TRUE(os::CreateDirectory(folder / L"new"));
    ASSERT_TRUE(os::WriteFile(folder / L"old/v", "1"));
    ASSERT_TRUE(os::WriteFile(folder / L"new/v", "2"));
    ASSERT_TRUE(os::ExchangePaths(folder / L"old", folder / L"new"));
    std::string v;
    ASSERT_TRUE(os::ReadFile(folder / L"old/v", v));
    EXPECT_EQ(v, "2");
    // A swap that fails must leave the existing side as it was, so old/v still reads "2".
    EXPECT_FALSE(os::ExchangePaths(folder / L"old", folder / L"missing"));
    ASSERT_TRUE(os::ReadFile(folder / L"old/v", v));
    EXPECT_EQ(v, "2");
}
