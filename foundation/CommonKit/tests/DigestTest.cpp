#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "CommonKit/Digest.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

using TKVX_TOOLBOX::GetFileMD5Code;
using TKVX_TOOLBOX::Md5EnCode;

TEST(DigestTest, TextDigestsAreRfc1321InLowerCase)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"d41d8cd98f00b204e9800998ecf8427e"},
        {L"a", L"0cc175b9c0f1b6a831c399e269772661"},
        {L"abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {L"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
        {L"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
        {L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", L"d174ab98d277d9f5a5611c2c9f419d9f"},
        {L"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         L"57edf4a22be3c955ac49da2e2107b67a"},
        // Digested as the ANSI code page's bytes.
        {L"中文密码", L"cab54837b8cb3345b7d7bd03e904d1c8"},
    };
    for (const auto& [text, digest] : cases) {
        CString result = L"old";
        EXPECT_EQ(Md5EnCode(text, result), 1);
        EXPECT_EQ(result, digest) << text;
    }
}

class FileDigestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }

    // The path as callers hand it over: narrow, in the ANSI code page.
    std::string Write(const std::wstring& name, const std::string& bytes)
    {
        std::filesystem::path p = m_dir / os::text::ToUtf8(name);
        std::ofstream(p, std::ios::binary) << bytes;
        return os::text::ToGbk(os::text::FromUtf8(p.string()));
    }

    TestKit::TempFolder m_folder{"digest"};
    std::filesystem::path m_dir{m_folder.Path()};
};

TEST_F(FileDigestTest, DigestIsOfTheFileBytes)
{
    const std::string big(3000, 'x');  // spans several reads
    const std::tuple<const wchar_t*, std::string, const wchar_t*> cases[] = {
        {L"empty.bin", "", L"d41d8cd98f00b204e9800998ecf8427e"},
        {L"abc.txt", "abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {L"crlf.txt",
         "a\r\nb\x1a"
         "c",
         L"e76224ce3c388a6fc02d18acdb8d4228"},
        {L"工程.xml", "abc", L"900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const auto& [name, bytes, digest] : cases) {
        EXPECT_EQ(GetFileMD5Code(Write(name, bytes).c_str()), digest) << name;
    }
    CString expected;
    Md5EnCode(CString(big.c_str()), expected);
    EXPECT_EQ(GetFileMD5Code(Write(L"big.bin", big).c_str()), expected);
    // Larger than one piece of the read (1 MiB), ending inside the third.
    std::string large(2 * 1024 * 1024 + 5, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
    Md5EnCode(CString(large.begin(), large.end()), expected);
    EXPECT_EQ(GetFileMD5Code(Write(L"large.bin", large).c_str()), expected);
}

// The first bytes kept from the digest's read: as many as asked, all of a shorter file, across the read's
// pieces of 1 MiB; the digest the same as without them; none for a file that cannot be read.
TEST_F(FileDigestTest, TheFirstBytesAreKeptAsTheDigestReadThem)
{
    std::string large(2 * 1024 * 1024 + 5, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
    const struct {
        const char* name;
        std::string bytes;
        std::size_t asked;
    } cases[] = {
        {"none asked", "abcdef", 0},
        {"fewer than the file", "abcdef", 4},
        {"the whole file", "abcdef", 6},
        {"more than the file", "abcdef", 51200},
        {"an empty file", "", 10},
        {"beyond the first piece", large, 1024 * 1024 + 3},
        {"a piece exactly", large, 1024 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path(os::text::FromGbk(Write(L"head.bin", c.bytes)));
        std::string head = "left over";
        EXPECT_EQ(GetFileMD5Code(path, head, c.asked), GetFileMD5Code(path));
        EXPECT_EQ(head, c.bytes.substr(0, c.asked));
    }
    std::string head = "left over";
    EXPECT_EQ(GetFileMD5Code(CString(os::text::FromUtf8((m_dir / "missing.bin").string())), head, 10), L"OpenErr");
    EXPECT_EQ(head, "");
}

// The digest made on a thread of its own is the file's, taken once; a file that cannot be opened gives none.
TEST_F(FileDigestTest, ADigestMadeAheadIsTheFilesOrNone)
{
    const auto wide = [](const std::string& utf8) { return CString(os::text::FromUtf8(utf8)); };
    const struct {
        const char* name;
        CString path;
        const wchar_t* digest;
    } cases[] = {
        {"a file", CString(os::text::FromGbk(Write(L"ahead.txt", "abc"))), L"900150983cd24fb0d6963f7d28e17f72"},
        {"an empty file", CString(os::text::FromGbk(Write(L"empty.bin", ""))), L"d41d8cd98f00b204e9800998ecf8427e"},
        {"a missing file", wide((m_dir / "missing.bin").string()), L""},
        {"a folder", wide(m_dir.string()), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKVX_TOOLBOX::FileMd5Ahead ahead(c.path);
        EXPECT_EQ(ahead.Take(), c.digest);
        EXPECT_EQ(ahead.Take(), L"");  // taken once
    }
}

TEST_F(FileDigestTest, UnopenableFilesGiveOpenErr)
{
    EXPECT_EQ(GetFileMD5Code((m_dir / "missing.bin").c_str()), L"OpenErr");
    EXPECT_EQ(GetFileMD5Code(m_dir.c_str()), L"OpenErr");
    EXPECT_EQ(GetFileMD5Code(nullptr), L"OpenErr");
    EXPECT_EQ(GetFileMD5Code(""), L"OpenErr");
}

}  // namespace
