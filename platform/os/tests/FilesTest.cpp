#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "TestFolder.h"
#include "TestKit/FileSizeLimit.h"
#include "TestKit/OpenDescriptors.h"
#include "os/AppendingFile.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace os;

namespace {

void Touch(const CString& path, std::string_view bytes = "x") { ASSERT_TRUE(WriteFile(path, bytes)); }

std::vector<CString> Names(const std::vector<FindEntry>& entries)
{
    std::vector<CString> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

TEST(Files, FindWithWildcards)
{
    TestFolder dir;
    Touch(dir / L"b.ini");
    Touch(dir / L"A.INI");
    Touch(dir / L"c.txt");
    Touch(dir / L"noext");
    Touch(dir / L"工程.ini");
    Touch(dir / L"_x.txt");
    ASSERT_TRUE(CreateDirectory(dir / L"sub"));

    struct Case {
        const wchar_t* pattern;
        std::vector<CString> names;
    } const cases[] = {
        {L"*.*", {L"A.INI", L"b.ini", L"c.txt", L"noext", L"sub", L"_x.txt", L"工程.ini"}},
        {L"*", {L"A.INI", L"b.ini", L"c.txt", L"noext", L"sub", L"_x.txt", L"工程.ini"}},
        {L"*.ini", {L"A.INI", L"b.ini", L"工程.ini"}},
        {L"?.txt", {L"c.txt"}},
        {L"noext.*", {L"noext"}},
        {L"b.ini", {L"b.ini"}},
        {L"B.ini", {}},  // without wildcards the name is looked up as it is
        {L"*.doc", {}},
        {L"sub", {L"sub"}},
        {L"sub/*.*", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(FindFiles(dir.Path() + c.pattern)), c.names) << text::ToUtf8(c.pattern);

    EXPECT_TRUE(FindAny(dir.Path() + L"sub/"));  // a trailing '/' still finds the folder
    EXPECT_FALSE(FindAny(dir / L"missing/*.*"));
    EXPECT_FALSE(FindAny(L""));
    const auto sub = FindFiles(dir / L"sub");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_TRUE(sub[0].isDirectory);
}

// The names alone come as FindFiles lists the folder's entries that are not real folders: the same order (upper
// case, '_' after the letters), links kept (to a file, to a folder, to nothing), folders left out.
TEST(Files, FileNamesAreFindFilesWithoutTheFolders)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> files;
        std::vector<const wchar_t*> folders;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> links;  // name, target
    } const cases[] = {
        {"an empty folder", {}, {}, {}},
        {"only folders", {}, {L"a", L"B"}, {}},
        {"mixed case and '_'", {L"b.ini", L"A.INI", L"_x.txt", L"c", L"工程.ini", L"Ab"}, {L"sub", L"aa"}, {}},
        {"links", {L"f"}, {L"d"}, {{L"to-f", L"f"}, {L"to-d", L"d"}, {L"to-none", L"none"}}},
    };
    for (const Case& c : cases) {
        TestFolder dir;
        for (const wchar_t* f : c.files) Touch(dir / f);
        for (const wchar_t* f : c.folders) ASSERT_TRUE(CreateDirectory(dir / f));
        for (const auto& [name, target] : c.links)
            ASSERT_EQ(::symlink(NativePath(dir / target).c_str(), NativePath(dir / name).c_str()), 0);
        std::vector<CString> expected;
        for (const FindEntry& e : FindFiles(dir / L"*"))
            if (!e.isDirectory) expected.push_back(e.name);
        EXPECT_EQ(expected.size(), c.files.size() + c.links.size()) << c.what;
        const CString withSlash = dir.Path();  // the folder ends in '/'
        EXPECT_EQ(FindFileNames(withSlash), expected) << c.what;
        EXPECT_EQ(FindFileNames(withSlash.Left(withSlash.GetLength() - 1)), expected) << c.what << ", without the '/'";
    }
    EXPECT_TRUE(FindFileNames(L"/nonexistent-folder-of-no-one").empty());
}

TEST(Files, CopyWithFailIfExists)
{
    TestFolder dir;
    Touch(dir / L"src", "new");
    Touch(dir / L"dst", "old");
    std::string bytes;

    EXPECT_FALSE(CopyFile(dir / L"src", dir / L"dst", true));
    ASSERT_TRUE(ReadFile(dir / L"dst", bytes));
    EXPECT_EQ(bytes, "old");

    EXPECT_TRUE(CopyFile(dir / L"src", dir / L"dst", false));
    ASSERT_TRUE(ReadFile(dir / L"dst", bytes));
    EXPECT_EQ(bytes, "new");

    EXPECT_TRUE(CopyFile(dir / L"src", dir / L"复制", true));
    EXPECT_FALSE(CopyFile(dir / L"missing", dir / L"x", false));
    EXPECT_FALSE(PathExists(dir / L"x"));
    EXPECT_FALSE(CopyFile(dir / L"src", dir / L"src", false));

    // A read-only source gives a read-only copy; a read-only target is not overwritten.
    ASSERT_TRUE(SetFileAttributes(dir / L"src", kAttrReadOnly));
    EXPECT_TRUE(CopyFile(dir / L"src", dir / L"ro", true));
    EXPECT_TRUE(IsReadOnly(dir / L"ro"));
    EXPECT_FALSE(CopyFile(dir / L"dst", dir / L"ro", false));
}

// The copy without a flush replaces its target as CopyFile(from, to, false) does.
TEST(Files, CopyWithoutFlushReplacesAsCopyFile)
{
    TestFolder dir;
    Touch(dir / L"src", "new");
    Touch(dir / L"dst", "old");
    std::string bytes;

    EXPECT_TRUE(CopyFileUnflushed(dir / L"src", dir / L"dst"));
    ASSERT_TRUE(ReadFile(dir / L"dst", bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_TRUE(CopyFileUnflushed(dir / L"src", dir / L"复制"));
    ASSERT_TRUE(ReadFile(dir / L"复制", bytes));
    EXPECT_EQ(bytes, "new");

    EXPECT_FALSE(CopyFileUnflushed(dir / L"missing", dir / L"x"));
    EXPECT_FALSE(PathExists(dir / L"x"));
    EXPECT_FALSE(CopyFileUnflushed(dir / L"src", dir / L"src"));
    ASSERT_TRUE(ReadFile(dir / L"src", bytes));
    EXPECT_EQ(bytes, "new");
    ASSERT_TRUE(CreateDirectory(dir / L"folder"));
    EXPECT_FALSE(CopyFileUnflushed(dir / L"src", dir / L"folder"));

    // A read-only source gives a read-only copy; a read-only target is not overwritten.
    ASSERT_TRUE(SetFileAttributes(dir / L"src", kAttrReadOnly));
    EXPECT_TRUE(CopyFileUnflushed(dir / L"src", dir / L"ro"));
    EXPECT_TRUE(IsReadOnly(dir / L"ro"));
    Touch(dir / L"other", "other");
    EXPECT_FALSE(CopyFileUnflushed(dir / L"other", dir / L"ro"));
    ASSERT_TRUE(ReadFile(dir / L"ro", bytes));
    EXPECT_EQ(bytes, "new");

    // Nothing is left beside the targets.
    for (const FindEntry& e : FindFiles(dir / L"*.*")) EXPECT_EQ(e.name.Find(L".save-"), -1) << e.name;
}

// A copy or a write that fails half-way (here: the file-size limit stops its writes) leaves the
// file it was to replace as it was, and no partial file beside it.
TEST(Files, AFailedCopyOrWriteKeepsTheOldFile)
{
    TestFolder dir;
    const std::string big(1 << 20, 'n');
    Touch(dir / L"big", big);
    const struct {
        const char* name;
        std::function<bool()> replace;
    } cases[] = {
        {"copy", [&] { return CopyFile(dir / L"big", dir / L"dst", false); }},
        {"copy without flush", [&] { return CopyFileUnflushed(dir / L"big", dir / L"dst"); }},
        {"write", [&] { return WriteFile(dir / L"dst", big); }},
        {"write without flush", [&] { return WriteFileUnflushed(dir / L"dst", big); }},
        {"write in pieces",
         [&] {
             return WriteFileInPieces(dir / L"dst", [&](const std::function<bool(std::string_view)>& write) {
                 for (int i = 0; i < 16; ++i)
                     if (!write(std::string_view(big).substr(0, big.size() / 16))) return false;
                 return true;
             });
         }},
        {"write in pieces without flush",
         [&] {
             return WriteFileInPieces(
                 dir / L"dst", [&](const std::function<bool(std::string_view)>& write) { return write(big); },
                 Flush::No);
         }},
        {"pieces refused by the writer",
         [&] {
             // Runs under the limit too, but fails by itself after a first piece.
             return WriteFileInPieces(dir / L"dst", [](const std::function<bool(std::string_view)>& write) {
                 return write("half") && false;
             });
         }},
    };
    for (const auto& c : cases) {
        Touch(dir / L"dst", "old");
        EXPECT_EQ(TestKit::RunUnderFileSizeLimit(64 * 1024, c.replace), 0) << c.name << " should have failed";
        std::string bytes;
        ASSERT_TRUE(ReadFile(dir / L"dst", bytes));
        EXPECT_EQ(bytes, "old") << c.name;
        EXPECT_EQ(FindFiles(dir / L"*.*").size(), 2u) << c.name;  // "big" and "dst" only
    }
}

// A write replaces the content but keeps the file's permissions, and through a link it replaces
// the file the link points at.
TEST(Files, WriteKeepsPermissionsAndFollowsLinks)
{
    TestFolder dir;
    const std::string file = NativePath(dir / L"f");
    Touch(dir / L"f", "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileInPieces(
        dir / L"f", [](const std::function<bool(std::string_view)>& write) { return write("ne") && write("w"); }));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_EQ(::symlink("f", NativePath(dir / L"link").c_str()), 0);
    ASSERT_TRUE(WriteFile(dir / L"link", "via link"));
    struct stat lst;
    ASSERT_EQ(::lstat(NativePath(dir / L"link").c_str(), &lst), 0);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    std::string bytes;
    ASSERT_TRUE(ReadFile(dir / L"f", bytes));
    EXPECT_EQ(bytes, "via link");
    // The same without the flush.
    ASSERT_TRUE(WriteFileUnflushed(dir / L"link", "unflushed"));
    ASSERT_TRUE(ReadFile(dir / L"f", bytes));
    EXPECT_EQ(bytes, "unflushed");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Read-only files and folders are not written over.
    ASSERT_TRUE(SetFileAttributes(dir / L"f", kAttrReadOnly));
    EXPECT_FALSE(WriteFile(dir / L"f", "x"));
    EXPECT_FALSE(WriteFileUnflushed(dir / L"f", "x"));
    ASSERT_TRUE(CreateDirectory(dir / L"sub"));
    EXPECT_FALSE(WriteFile(dir / L"sub", "x"));
    EXPECT_FALSE(WriteFileUnflushed(dir / L"sub", "x"));
    EXPECT_TRUE(IsDirectory(dir / L"sub"));
    EXPECT_EQ(FindFiles(dir / L"*.*").size(), 3u);  // "f", "link", "sub"
}

// A scratch write replaces the whole content in place; read-only files and folders are refused.
TEST(Files, ScratchWriteReplacesTheContentInPlace)
{
    TestFolder dir;
    ASSERT_TRUE(WriteScratchFile(dir / L"f", "a longer text"));
    ASSERT_TRUE(WriteScratchFile(dir / L"f", "short"));
    std::string bytes;
    ASSERT_TRUE(ReadFile(dir / L"f", bytes));
    EXPECT_EQ(bytes, "short");
    ASSERT_TRUE(WriteScratchFile(dir / L"empty", ""));
    ASSERT_TRUE(ReadFile(dir / L"empty", bytes));
    EXPECT_EQ(bytes, "");
    ASSERT_TRUE(SetFileAttributes(dir / L"f", kAttrReadOnly));
    EXPECT_FALSE(WriteScratchFile(dir / L"f", "x"));
    ASSERT_TRUE(ReadFile(dir / L"f", bytes));
    EXPECT_EQ(bytes, "short");
    ASSERT_TRUE(CreateDirectory(dir / L"sub"));
    EXPECT_FALSE(WriteScratchFile(dir / L"sub", "x"));
    EXPECT_FALSE(WriteScratchFile(CString(), "x"));
}

// A scratch write of pieces leaves them one after the other, over a longer file too: empty pieces among
// them, and more pieces than one gathered write takes (IOV_MAX).
TEST(Files, AScratchWriteOfPiecesLeavesThemOneAfterTheOther)
{
    TestFolder dir;
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(std::string(static_cast<size_t>(i % 7), static_cast<char>('a' + i % 26)));
    const std::vector<std::vector<std::string>> cases = {
        {}, {""}, {"", "", ""}, {"one"}, {"a", "", "bc", std::string(100000, 'd'), "e"}, many};
    for (const auto& texts : cases) {
        ASSERT_TRUE(WriteScratchFile(dir / L"f", std::string(200000, 'z')));
        const std::vector<std::string_view> pieces(texts.begin(), texts.end());
        ASSERT_TRUE(WriteScratchFile(dir / L"f", pieces));
        std::string joined, bytes;
        for (const std::string& text : texts) joined += text;
        ASSERT_TRUE(ReadFile(dir / L"f", bytes));
        EXPECT_EQ(bytes, joined) << texts.size() << " pieces";
    }
    EXPECT_FALSE(WriteScratchFile(dir / L"sub-missing/f", std::vector<std::string_view>{"x"}));
}

// A second name of a file: the same bytes, refused over an existing name and for a folder; a scratch
// write through one name gives it a new file and leaves the other's bytes.
TEST(Files, ALinkedNameKeepsItsBytesWhenTheOtherIsWrittenAsScratch)
{
    TestFolder dir;
    ASSERT_TRUE(WriteScratchFile(dir / L"work", "first"));
    ASSERT_TRUE(LinkFile(dir / L"work", dir / L"output"));
    std::string bytes;
    ASSERT_TRUE(ReadFile(dir / L"output", bytes));
    EXPECT_EQ(bytes, "first");
    EXPECT_FALSE(LinkFile(dir / L"work", dir / L"output"));
    ASSERT_TRUE(CreateDirectory(dir / L"sub"));
    EXPECT_FALSE(LinkFile(dir / L"sub", dir / L"sub2"));
    EXPECT_FALSE(LinkFile(dir / L"missing", dir / L"other"));
    ASSERT_TRUE(WriteScratchFile(dir / L"work", "second, longer"));
    ASSERT_TRUE(ReadFile(dir / L"work", bytes));
    EXPECT_EQ(bytes, "second, longer");
    ASSERT_TRUE(ReadFile(dir / L"output", bytes));
    EXPECT_EQ(bytes, "first");
}

// Only files have content to read or copy: a named pipe or a folder is refused at once instead of
// waiting for a writer.
TEST(Files, OnlyFilesAreReadOrCopied)
{
    TestFolder dir;
    ASSERT_EQ(::mkfifo(NativePath(dir / L"pipe").c_str(), 0600), 0);
    ASSERT_TRUE(CreateDirectory(dir / L"folder"));
    std::string bytes = "old";
    for (const wchar_t* name : {L"pipe", L"folder", L"missing"}) {
        EXPECT_FALSE(ReadFile(dir / name, bytes)) << name;
        EXPECT_FALSE(CopyFile(dir / name, dir / L"copy", false)) << name;
        EXPECT_FALSE(PathExists(dir / L"copy")) << name;
    }
    EXPECT_TRUE(bytes.empty());
}

TEST(Files, FoldersFilesAndAttributes)
{
    TestFolder dir;
    EXPECT_TRUE(CreateDirectory(dir / L"a"));
    EXPECT_FALSE(CreateDirectory(dir / L"a"));
    EXPECT_FALSE(CreateDirectory(dir / L"x/y"));  // one level only
    EXPECT_TRUE(IsDirectory(dir / L"a"));
    EXPECT_EQ(GetFileAttributes(dir / L"a") & kAttrDirectory, kAttrDirectory);

    Touch(dir / L"a/f");
    EXPECT_FALSE(RemoveDirectory(dir / L"a"));  // not empty
    EXPECT_FALSE(DeleteFile(dir / L"a"));       // not a file
    EXPECT_EQ(GetFileAttributes(dir / L"a/f"), static_cast<uint32_t>(kAttrNormal));
    ASSERT_TRUE(SetFileAttributes(dir / L"a/f", kAttrReadOnly | kAttrArchive));
    EXPECT_EQ(GetFileAttributes(dir / L"a/f"), static_cast<uint32_t>(kAttrReadOnly));
    EXPECT_FALSE(DeleteFile(dir / L"a/f"));  // read-only files resist deletion
    ASSERT_TRUE(SetFileAttributes(dir / L"a/f", kAttrNormal));
    EXPECT_TRUE(DeleteFile(dir / L"a/f"));
    EXPECT_TRUE(RemoveDirectory(dir / L"a/"));
    EXPECT_FALSE(PathExists(dir / L"a"));
    EXPECT_EQ(GetFileAttributes(dir / L"a"), kInvalidAttributes);
    EXPECT_FALSE(SetFileAttributes(dir / L"a", kAttrNormal));
}

TEST(Files, DeleteTreeStaysInsideItsFolder)
{
    TestFolder dir;
    // Outside the tree: a folder and a file that links inside the tree point at.
    ASSERT_TRUE(CreateDirectory(dir / L"outside"));
    Touch(dir / L"outside/keep");
    Touch(dir / L"keepfile");

    ASSERT_TRUE(CreateDirectory(dir / L"tree"));
    ASSERT_TRUE(CreateDirectory(dir / L"tree/sub"));
    ASSERT_TRUE(CreateDirectory(dir / L"tree/sub/深"));
    Touch(dir / L"tree/a");
    Touch(dir / L"tree/sub/ro");
    Touch(dir / L"tree/sub/深/b");
    ASSERT_TRUE(SetFileAttributes(dir / L"tree/sub/ro", kAttrReadOnly));
    ASSERT_EQ(::chmod(NativePath(dir / L"tree/sub/深").c_str(), 0500), 0);  // a read-only folder
    ASSERT_EQ(::symlink(NativePath(dir / L"outside").c_str(), NativePath(dir / L"tree/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink(NativePath(dir / L"keepfile").c_str(), NativePath(dir / L"tree/sub/filelink").c_str()), 0);
    ASSERT_EQ(::symlink("../../outside", NativePath(dir / L"tree/sub/rellink").c_str()), 0);

    std::vector<CString> reported;
    EXPECT_TRUE(DeleteTree(dir / L"tree/", [&](const CString& f) { reported.push_back(f); }));
    EXPECT_FALSE(PathExists(dir / L"tree"));
    EXPECT_TRUE(PathExists(dir / L"outside/keep"));
    EXPECT_TRUE(PathExists(dir / L"keepfile"));
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<CString>{dir / L"tree/a", dir / L"tree/sub/ro", dir / L"tree/sub/深/b"}));

    // A link given as the folder itself is refused and what it points at stays.
    ASSERT_EQ(::symlink(NativePath(dir / L"outside").c_str(), NativePath(dir / L"link").c_str()), 0);
    EXPECT_FALSE(DeleteTree(dir / L"link"));
    EXPECT_TRUE(PathExists(dir / L"outside/keep"));
    EXPECT_FALSE(DeleteTree(dir / L"missing"));
    EXPECT_FALSE(DeleteTree(L""));
}

TEST(Files, AppendToFileCreatesAndAppends)
{
    TestFolder dir;
    const CString log = dir / L"local.log";
    EXPECT_TRUE(AppendToFile(log, "one\r\n"));
    EXPECT_TRUE(AppendToFile(log, "two\r\n"));
    std::string bytes;
    ASSERT_TRUE(ReadFile(log, bytes));
    EXPECT_EQ(bytes, "one\r\ntwo\r\n");
    ASSERT_TRUE(SetFileAttributes(log, kAttrReadOnly));
    EXPECT_FALSE(AppendToFile(log, "three\r\n"));
    EXPECT_FALSE(AppendToFile(dir / L"nofolder/x.log", "x"));
    EXPECT_EQ(FolderOf(log), dir.Path());
    EXPECT_EQ(FolderOf(L"name"), L"");
}

// A writer of many records opens its file once; records of other writers land between its own, and a file
// removed under it is made again.
TEST(Files, AppendingFileStaysOpenBetweenRecords)
{
    TestFolder dir;
    const CString log = dir / L"trace.lm";
    {
        AppendingFile file(log);
        EXPECT_TRUE(file.Append("one\n"));
        EXPECT_EQ(TestKit::DescriptorsOpenOn(NativePath(log)), 1);
        EXPECT_TRUE(AppendToFile(log, "other\n"));
        EXPECT_TRUE(file.Append("two\n"));
        std::string bytes;
        ASSERT_TRUE(ReadFile(log, bytes));
        EXPECT_EQ(bytes, "one\nother\ntwo\n");

        ASSERT_TRUE(DeleteFile(log));
        EXPECT_TRUE(file.Append("three\n"));
        ASSERT_TRUE(ReadFile(log, bytes));
        EXPECT_EQ(bytes, "three\n");
        EXPECT_EQ(TestKit::DescriptorsOpenOn(NativePath(log)), 1);
    }
    EXPECT_EQ(TestKit::DescriptorsOpenOn(NativePath(log)), 0);
    ASSERT_TRUE(SetFileAttributes(log, kAttrReadOnly));
    EXPECT_FALSE(AppendingFile(log).Append("four\n"));
}

}  // namespace
