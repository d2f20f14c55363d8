/*
 * Checks the engine's text and file helpers against fixed answers: digests, Base64, splitting,
 * file-name tokens and the engine folder. Each test stands alone, and those that need files make
 * them in a temporary folder of their own. The folder test also depends on order, since it loads a
 * library into the running process and compares the answer before and after.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "os/Module.h"

#include "SwarmTestUtil.h"

using namespace swarm_test;

TEST(DigestTest, Md5OfTextAndFile)
{
    EXPECT_EQ(MD5OfText(L""), L"d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5OfText(L"abc"), L"900150983cd24fb0d6963f7d28e17f72");
    // Text is digested in the ANSI code page (GBK): "中" is D6 D0.
    const unsigned char gbk[] = {0xD6, 0xD0};
    EXPECT_EQ(MD5OfText(L"中"), MD5OfBuffer(gbk, 2));

    TempDir dir;
    // A file that can't be read gives empty text, while a file of zero bytes gives a real digest,
    // so the two can be told apart.
    EXPECT_EQ(MD5OfFile(dir.WSub("missing")), L"");
    std::ofstream(dir.Sub("empty"));
    EXPECT_EQ(MD5OfFile(dir.WSub("empty")), L"d41d8cd98f00b204e9800998ecf8427e");
    std::ofstream(dir.Sub("abc")) << "abc";
    EXPECT_TRUE(VerifyFileMD5(dir.WSub("abc"), L"900150983cd24fb0d6963f7d28e17f72"));
    // The comparison is case-sensitive: the same digest in capitals is refused.
    EXPECT_FALSE(VerifyFileMD5(dir.WSub("abc"), L"900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_FALSE(VerifyFileMD5(dir.WSub("missing"), L"d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(DigestTest, Base64)
{
    EXPECT_EQ(Base64Encode(L"abc", 3), L"YWJj");
    EXPECT_EQ(Base64Encode(L"a", 1), L"YQ==");
    EXPECT_EQ(Base64Encode(L"ab", 2), L"YWI=");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"YWJj", "abc"}, {"YW\r\nJj", "abc"}, {"YQ==", "a"}, {"YWI=", "ab"}, {"\x01YWJj\x02", "abc"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> out;
        const int n =
            Base64DecodeBytes(reinterpret_cast<const unsigned char*>(c.in), out, static_cast<int>(strlen(c.in)));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n)), c.out) << c.in;
        // The buffer ends in a zero that the returned length leaves out.
        EXPECT_EQ(out.back(), 0);
    }
    // Characters outside the alphabet stay inside the table.
    std::vector<unsigned char> out;
    // The four characters count as one full group, hence 3 bytes; only the length is checked.
    EXPECT_EQ(Base64DecodeBytes(reinterpret_cast<const unsigned char*>("\xff\xfe!*"), out, 4), 3);
    CString text;
    // The result counts bytes, not characters: 8 Base64 characters give 6 bytes, which are two
    // Chinese characters in UTF-8.
    EXPECT_EQ(Base64Decode(L"5Lit5paH", text), 6);
}

TEST(DigestTest, SplitText)
{
    std::vector<CString> parts;
    SplitText(L"a  b", L" ", parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], L"a");
    EXPECT_EQ(parts[1], L"");
    EXPECT_EQ(parts[2], L"b");
    parts.clear();
    // A trailing separator adds no empty part, unlike the doubled one above.
    SplitText(L"x\ty\t", L"\t", parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], L"y");
}

TEST(DigestTest, SafeFileTokens)
{
    for (const wchar_t* ok : {L"task1", L"工程-7", L"a.b"}) EXPECT_TRUE(IsSafeFileToken(ok)) << os::text::ToUtf8(ok);
    for (const wchar_t* bad : {L"", L".", L"..", L"../x", L"a/b", L"a\\b", L"a\nb"})
        EXPECT_FALSE(IsSafeFileToken(bad)) << os::text::ToUtf8(bad);
}

// The engine's folder is that of the platform's network service when the process has loaded it
// (from wherever it was loaded), and the program's folder otherwise.
TEST(DigestTest, TheEngineFolderIsTheLoadedNetworkServicesFolder)
{
    // Must run before the dlopen below, while the service is not yet loaded.
    EXPECT_EQ(GetEngineFolder(), os::GetProgramFolder());
    TempDir dir;
    // The copy lies outside the program's folder, so the two possible answers differ.
    std::filesystem::copy_file(std::string(KVX_BIN_DIR) + "/libTavrelNet.so", dir.Sub("libTavrelNet.so"));
    void* service = dlopen(dir.Sub("libTavrelNet.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(service, nullptr) << dlerror();
    EXPECT_EQ(GetEngineFolder(), dir.WSub(""));
    dlclose(service);
}
