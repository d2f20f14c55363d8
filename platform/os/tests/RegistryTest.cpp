/*
 * Checks the registry calls against a store in a temporary folder that belongs to the running
 * test. The fixture points the calls at that folder before the test and away from it afterwards,
 * so no state passes from one test to the next. The tests create a key, write values under it and
 * read them back, often with the path or name spelled differently.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

#include "os/Registry.h"

namespace fs = std::filesystem;
using namespace os::registry;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test programs running at the same time out of
        // each other's folder.
        dir_ = fs::temp_directory_path() / ("kvx-reg-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left a folder behind.
        fs::remove_all(dir_);
        SetRegistryFolder(dir_.wstring());
    }
    void TearDown() override
    {
        // The calls are turned away from the folder before it is deleted.
        SetRegistryFolder(L"");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// Only names the key: a test has to create it before it can set values.
const Key kSoft{Root::LocalMachine, L"SOFTWARE\\KVX\\Pipeline"};

}  // namespace

TEST_F(RegistryTest, ValuesNeedAnExistingKeyAndMatchWithoutCase)
{
    EXPECT_FALSE(SetString(kSoft, L"Path", L"x"));
    ASSERT_TRUE(CreateKey(kSoft));
    // Creating the deep key also made its parents, here SOFTWARE\KVX.
    EXPECT_TRUE(KeyExists(Key{Root::LocalMachine, L"software\\kvx"}));
    EXPECT_FALSE(KeyExists(Key{Root::CurrentUser, L"SOFTWARE\\KVX"}));
    ASSERT_TRUE(SetString(kSoft, L"Path", L"/opt/工程\ttab\nline\\"));
    // Above 2147483647, so the value survives only if it is kept as unsigned 32 bits.
    ASSERT_TRUE(SetDword(kSoft, L"Count", 4000000000u));
    std::wstring text = L"unchanged";
    uint32_t n = 0;
    // Slashes count as backslashes, and one at the end is ignored.
    EXPECT_TRUE(GetString(Key{Root::LocalMachine, L"software/kvx/PIPELINE\\"}, L"path", text));
    EXPECT_EQ(text, L"/opt/工程\ttab\nline\\");
    EXPECT_TRUE(GetDword(kSoft, L"COUNT", n));
    EXPECT_EQ(n, 4000000000u);
    // Wrong type or missing value: the output stays.
    text = L"unchanged";
    EXPECT_FALSE(GetString(kSoft, L"Count", text));
    EXPECT_FALSE(GetString(kSoft, L"Nope", text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_TRUE(DeleteValue(kSoft, L"path"));
    EXPECT_FALSE(GetString(kSoft, L"Path", text));
}

TEST_F(RegistryTest, KeysWithSubKeysAreNotDeleted)
{
    ASSERT_TRUE(CreateKey(SubKey(kSoft, L"A\\B")));
    // Only direct children are listed: A, but not the B below it.
    EXPECT_EQ(SubKeyNames(kSoft), std::vector<std::wstring>{L"A"});
    // A sibling whose name sorts between "A" and "A\\..." must not hide the child.
    ASSERT_TRUE(CreateKey(SubKey(kSoft, L"A.x")));
    // The dot sorts before the backslash, giving the order A, A.x, A\B. Looking only at the entry
    // after A would miss its child.
    EXPECT_FALSE(DeleteKey(SubKey(kSoft, L"A")));
    EXPECT_TRUE(KeyExists(SubKey(kSoft, L"A")));
    EXPECT_TRUE(DeleteKey(SubKey(kSoft, L"A.x")));
    EXPECT_TRUE(DeleteKey(SubKey(kSoft, L"a\\b")));
    EXPECT_TRUE(DeleteKey(SubKey(kSoft, L"A")));
    EXPECT_FALSE(KeyExists(SubKey(kSoft, L"A")));
    EXPECT_FALSE(DeleteKey(SubKey(kSoft, L"A")));
}

TEST_F(RegistryTest, SaveAndRestoreAKeyTree)
{
    ASSERT_TRUE(CreateKey(SubKey(kSoft, L"Sub")));
    ASSERT_TRUE(SetString(kSoft, L"v", L"1"));
    ASSERT_TRUE(SetDword(SubKey(kSoft, L"Sub"), L"n", 7));
    std::wstring file = (dir_ / "saved.reg").wstring();
    ASSERT_TRUE(SaveKey(kSoft, file));
    ASSERT_TRUE(CreateKey(Key{Root::CurrentUser, L"Copy"}));
    // Paths are restored relative to the target, so Sub under kSoft comes back as Copy\Sub.
    ASSERT_TRUE(RestoreKey(Key{Root::CurrentUser, L"Copy"}, file));
    std::wstring v;
    uint32_t n = 0;
    EXPECT_TRUE(GetString(Key{Root::CurrentUser, L"Copy"}, L"v", v));
    EXPECT_EQ(v, L"1");
    EXPECT_TRUE(GetDword(Key{Root::CurrentUser, L"Copy\\Sub"}, L"n", n));
    EXPECT_EQ(n, 7u);
}

TEST_F(RegistryTest, WritersInParallelLoseNothing)
{
    ASSERT_TRUE(CreateKey(kSoft));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Thread t writes the names v(t*100) to v(t*100+19), so thread 2 has v200 to v219 and
            // no two threads share a name. A lost write shows up in the reads after the joins.
            for (int i = 0; i < 20; ++i) SetDword(kSoft, L"v" + std::to_wstring(t * 100 + i), static_cast<uint32_t>(i));
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i) {
            // 99 lies outside the written range 0 to 19, so an output left untouched cannot pass.
            uint32_t n = 99;
            EXPECT_TRUE(GetDword(kSoft, L"v" + std::to_wstring(t * 100 + i), n));
            EXPECT_EQ(n, static_cast<uint32_t>(i));
        }
}
