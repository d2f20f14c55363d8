/*
 * Checks the file class by the exact bytes it leaves on disk and by reading them back. The tests
 * cover UTF-16 with its mark, GBK with converted line ends, and the effect of creating with and
 * without truncation. They work in a temporary folder held by the fixture, and reuse one
 * CStdioFileEx object, so reopening is exercised too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Journal/StdioFileEx.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// test opens it.
void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class StdioFileExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.Ok());
        dir_ = folder_.Path();
    }
    CString Path(const char* name) const { return CString((dir_ / name).wstring()); }
    TestKit::TempFolder folder_{"kvx-sfx"};
    fs::path dir_;
};

}  // namespace

TEST_F(StdioFileExTest, UnicodeWritingPutsOneMark)
{
    CStdioFileEx f;
    ASSERT_TRUE(
        f.Open(Path("u.txt"), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::modeWriteUnicode));
    f.WriteString(L"中a");
    f.WriteString(L"b\r\n");
    f.Close();
    // The length 12 is given because the text contains NUL bytes: 2 for the mark and 2 for each of
    // the five characters.
    EXPECT_EQ(TestKit::FileBytes(dir_ / "u.txt"), std::string("\xFF\xFE\x2D\x4E"
                                                              "a\0b\0\r\0\n\0",
                                                              12));

    // Read back in text mode: the mark switches to Unicode reading and is not returned.
    ASSERT_TRUE(f.Open(Path("u.txt"), CStdioFileEx::modeRead | CStdioFileEx::typeText));
    EXPECT_TRUE(f.IsUnicode());
    CString line;
    EXPECT_TRUE(f.ReadString(line));
    // Two writes without a line end between them come back as one line.
    EXPECT_EQ(line, L"中ab");
    EXPECT_FALSE(f.ReadString(line));
}

TEST_F(StdioFileExTest, GbkTextLines)
{
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(Path("g.txt"), CStdioFileEx::modeCreate | CStdioFileEx::modeReadWrite | CStdioFileEx::typeText));
    f.WriteString(L"中文\n\nb\r\n");
    f.WriteString((std::wstring(300, L'x') + L"\n").c_str());
    f.Close();
    // 11 bytes: 4 for the two Chinese characters, two CR LF pairs, then b and its CR LF, which was
    // already complete and is not doubled.
    EXPECT_EQ(TestKit::FileBytes(dir_ / "g.txt").substr(0, 11), "\xD6\xD0\xCE\xC4\r\n\r\nb\r\n");

    ASSERT_TRUE(f.Open(Path("g.txt"), CStdioFileEx::modeRead | CStdioFileEx::typeText));
    EXPECT_FALSE(f.IsUnicode());
    CString line;
    EXPECT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, L"中文");
    EXPECT_FALSE(f.ReadString(line));  // the empty line
    EXPECT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, L"b");
    EXPECT_TRUE(f.ReadString(line));
    // A long line comes back whole, as reading uses no fixed-size buffer.
    EXPECT_EQ(line.GetLength(), 300);
    // False again, this time because the file has ended; the result alone does not tell this from
    // an empty line.
    EXPECT_FALSE(f.ReadString(line));

    EXPECT_FALSE(f.Open(Path("missing.txt"), CStdioFileEx::modeRead));
    // The failed Open had already closed the previous file, so there is nothing to write to.
    EXPECT_THROW(f.WriteString(L"x"), CFileException);
    // Null is rejected before the missing file is noticed, hence the other exception type.
    EXPECT_THROW(f.WriteString(nullptr), std::invalid_argument);
}

TEST_F(StdioFileExTest, CreateKeepsContentsOnlyWithNoTruncate)
{
    Put(dir_ / "k.txt", "old\r\n");
    CStdioFileEx f;
    ASSERT_TRUE(
        f.Open(Path("k.txt"), CStdioFileEx::modeCreate | CStdioFileEx::modeNoTruncate | CStdioFileEx::modeReadWrite));
    // Opening with modeNoTruncate leaves the position at 0; without the seek "new" would overwrite
    // "old".
    f.SeekToEnd();
    f.WriteString(L"new\n");
    f.Close();
    EXPECT_EQ(TestKit::FileBytes(dir_ / "k.txt"), "old\r\nnew\r\n");
    ASSERT_TRUE(f.Open(Path("k.txt"), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
    f.Close();
    // Creating without modeNoTruncate empties the file at opening, though nothing was written.
    EXPECT_EQ(TestKit::FileBytes(dir_ / "k.txt"), "");
}
