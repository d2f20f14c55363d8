/*
 * Checks os::FileMapping against real files: how the size passed to Open, the access mode and the
 * exclusive flag decide the result, and whether the mapped view and the file agree. Each test gets
 * its own temporary folder from the fixture, which is removed afterwards. Files are named twice
 * over that folder, wide for the mapping and narrow for the standard streams that prepare or
 * verify the bytes.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "os/FileMapping.h"
#include "os/TextCodec.h"

namespace {

class FileMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kvx-fmap-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::wstring Path(const char* name) const { return os::text::FromUtf8(m_dir + "/" + name); }
    std::string Narrow(const char* name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

TEST_F(FileMappingTest, NewFileGrowsToDefaultSizeAndKeepsWrites)
{
    {
        // The inner scope ends the mapping before the file is read back through a stream.
        os::FileMapping map;
        ASSERT_TRUE(map.Open(Path("新文件.bin"), 4096, os::FileMapping::Access::ReadWrite));
        EXPECT_EQ(map.Size(), 4096);
        std::memcpy(map.Data() + 100, "abc", 3);
        EXPECT_TRUE(map.Flush());
    }
    std::ifstream in(Narrow("新文件.bin"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(100, 3), "abc");
}

TEST_F(FileMappingTest, ExistingFileKeepsItsSize)
{
    std::ofstream(Narrow("f.bin"), std::ios::binary) << std::string(10, 'x');
    os::FileMapping map;
    // The default size 4096 applies to new files only; this one has 10 bytes and stays at 10.
    ASSERT_TRUE(map.Open(Path("f.bin"), 4096, os::FileMapping::Access::ReadOnly));
    EXPECT_EQ(map.Size(), 10);
    EXPECT_EQ(map.Data()[9], 'x');
}

TEST_F(FileMappingTest, EmptyFileWithoutDefaultSizeFails)
{
    std::ofstream(Narrow("empty.bin"), std::ios::binary);
    os::FileMapping map;
    EXPECT_FALSE(map.Open(Path("empty.bin"), 0, os::FileMapping::Access::ReadWrite));
    EXPECT_FALSE(map.IsOpen());
    // Closing a mapping that never opened still counts as success.
    EXPECT_TRUE(map.Close());
}

TEST_F(FileMappingTest, ResizeRemapsAndKeepsData)
{
    os::FileMapping map;
    ASSERT_TRUE(map.Open(Path("g.bin"), 16, os::FileMapping::Access::ReadWrite));
    map.Data()[0] = 'q';
    ASSERT_TRUE(map.Resize(1 << 20));
    EXPECT_EQ(map.Size(), 1 << 20);
    // Data() is asked for again after Resize, since remapping may move the view.
    EXPECT_EQ(map.Data()[0], 'q');
    // Touches the last new byte, offset 1048575, which would fault if the view had not grown.
    map.Data()[(1 << 20) - 1] = 'z';
}

TEST_F(FileMappingTest, WritesThroughTheFileShowInTheView)
{
    os::FileMapping map;
    ASSERT_TRUE(map.Open(Path("w.bin"), 1 << 16, os::FileMapping::Access::ReadWrite));
    EXPECT_EQ(map.Write(5000, "hello", 5), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(map.Data()) + 5000, 5), "hello");
    os::FileMapping readOnly;
    // A default size of 0 is enough here because the file already holds 65536 bytes.
    ASSERT_TRUE(readOnly.Open(Path("w.bin"), 0, os::FileMapping::Access::ReadOnly));
    EXPECT_EQ(readOnly.Write(0, "x", 1), -1);
    // Reads through the file see what the view holds, and stop at the file's end.
    map.Data()[9] = '!';
    char got[8] = {};
    EXPECT_EQ(readOnly.Read(5000, got, 5), 5);
    EXPECT_EQ(std::string(got, 5), "hello");
    EXPECT_EQ(readOnly.Read(9, got, 1), 1);
    EXPECT_EQ(got[0], '!');
    // Starts at 65534, so only 2 of the 8 bytes asked for exist.
    EXPECT_EQ(readOnly.Read((1 << 16) - 2, got, 8), 2);
    EXPECT_EQ(readOnly.Read(-1, got, 1), -1);
}

TEST_F(FileMappingTest, ExclusiveOpenRefusesASecondOpener)
{
    os::FileMapping first, second;
    ASSERT_TRUE(first.Open(Path("x.bin"), 64, os::FileMapping::Access::ReadWrite, true));
    EXPECT_FALSE(second.Open(Path("x.bin"), 64, os::FileMapping::Access::ReadWrite, true));
    first.Close();
    EXPECT_TRUE(second.Open(Path("x.bin"), 64, os::FileMapping::Access::ReadWrite, true));
}

TEST_F(FileMappingTest, MissingFileCannotBeOpenedReadOnly)
{
    os::FileMapping map;
    EXPECT_FALSE(map.Open(Path("none.bin"), 64, os::FileMapping::Access::ReadOnly));
    EXPECT_NE(map.LastError(), 0);
}

}  // namespace
