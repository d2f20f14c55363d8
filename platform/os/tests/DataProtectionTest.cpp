/*
 * Checks that sealed data opens again unchanged, and that altered, shortened or foreign blobs are
 * refused. The fixture redirects the configuration folder through an environment variable, so the
 * key file is created in a temporary folder and each test starts without a key.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "os/DataProtection.h"

namespace fs = std::filesystem;
using namespace os::protect;

namespace {

// Points the configuration folder at a fresh temporary folder for the test's lifetime.
class DataProtectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("kvx-dp-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        const char* old = std::getenv("KVX_CONFIG_DIR");
        // Copied before setenv below, which may invalidate the pointer; had_ separately tells a
        // variable set to empty from one not set.
        if (old) saved_ = old;
        had_ = old != nullptr;
        setenv("KVX_CONFIG_DIR", (dir_ / "cfg").c_str(), 1);
    }
    void TearDown() override
    {
        if (had_) setenv("KVX_CONFIG_DIR", saved_.c_str(), 1);
        else unsetenv("KVX_CONFIG_DIR");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string saved_;
    bool had_ = false;
};

}  // namespace

TEST_F(DataProtectionTest, RoundTripsBytesAndCreatesPrivateKeyFile)
{
    // The explicit length 3 keeps the leading NUL byte, at which a plain literal would end.
    for (std::string plain :
         {std::string(), std::string("secret"), std::string("\0\x01\xff", 3), std::string(5000, 'x')}) {
        std::string sealed, back;
        ASSERT_TRUE(Protect(plain, sealed));
        EXPECT_EQ(sealed.find("secret"), std::string::npos);
        ASSERT_TRUE(Unprotect(sealed, back));
        EXPECT_EQ(back, plain);
    }
    struct stat st {};
    ASSERT_EQ(stat((dir_ / "cfg" / "protect.key").c_str(), &st), 0);
    // Only the owner may read or write the key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(DataProtectionTest, SealingTwiceGivesDifferentBlobs)
{
    std::string a, b;
    ASSERT_TRUE(Protect("same", a));
    ASSERT_TRUE(Protect("same", b));
    // Equal blobs would reveal that two sealed texts are the same.
    EXPECT_NE(a, b);
}

TEST_F(DataProtectionTest, TamperedOrForeignBlobsAreRefused)
{
    std::string sealed;
    ASSERT_TRUE(Protect("口令 password", sealed));
    std::string plain = "unchanged";
    // Flips a single bit near the start, in the middle and in the last byte; a change at any of
    // these places must be noticed.
    for (std::size_t i : {std::size_t(0), std::size_t(4), std::size_t(8), sealed.size() / 2, sealed.size() - 1}) {
        std::string bad = sealed;
        bad[i] ^= 0x01;
        EXPECT_FALSE(Unprotect(bad, plain)) << "byte " << i;
    }
    EXPECT_FALSE(Unprotect(sealed.substr(0, sealed.size() - 1), plain));
    EXPECT_FALSE(Unprotect("", plain));
    // A refused blob leaves the caller's output as it was.
    EXPECT_EQ(plain, "unchanged");

    // A blob sealed under another key (another user, another machine) does not open.
    fs::remove(dir_ / "cfg" / "protect.key");
    EXPECT_FALSE(Unprotect(sealed, plain));
}

TEST_F(DataProtectionTest, TextFormRoundTripsChineseAndIsRecognised)
{
    std::wstring sealed, back;
    ASSERT_TRUE(ProtectText(L"数据库口令", sealed));
    EXPECT_TRUE(LooksProtected(sealed));
    ASSERT_TRUE(UnprotectText(sealed, back));
    EXPECT_EQ(back, L"数据库口令");
    // "abcd" is well-formed base64, so decoding alone must not count as being sealed.
    for (const wchar_t* plain : {L"", L"sa", L"password", L"数据库口令", L"abcd"})
        EXPECT_FALSE(LooksProtected(plain)) << std::wstring(plain).size();
    EXPECT_FALSE(UnprotectText(L"not base64!", back));
}
