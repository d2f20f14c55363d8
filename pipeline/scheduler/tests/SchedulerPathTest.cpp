// The folder tree, the block-file search, splitting, packing and unpacking, and the clean-ups.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "SchedulerFixture.h"
#include "TestKit/FileBytes.h"
#include "manager/SchedulerMng.h"

using namespace conductor;
namespace fs = std::filesystem;

namespace {

// Makes the missing parent folders first, because a file stream does not create them. The stream
// is a temporary, so the file is flushed and closed when its statement ends and the next line of a
// test can read it. An existing file is overwritten.
void Put(const std::string& path, const std::string& bytes = "x")
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder listing comes in no fixed order, so the names are sorted before they are compared with
// a literal list.
std::vector<std::string> Sorted(const std::vector<CString>& names)
{
    std::vector<std::string> out;
    for (const CString& n : names) out.push_back(os::text::ToUtf8(n.GetString()));
    std::sort(out.begin(), out.end());
    return out;
}

class SchedulerPath : public SchedulerFolder {};

TEST_F(SchedulerPath, FoldersLieBesideTheHostAndAreMadeWhenAsked)
{
    CSchedulerPath& path = GetSchedulerPath();
    const std::string root = Root();
    const std::string work = root + "workspace/ABC-12/";
    struct Case {
        CString got;
        std::string want;
    };
    // The whole list is built before the first pass, so every getter has run by the first check.
    // The directory check therefore shows that the folders exist afterwards, not which getter made
    // which.
    for (const Case& c :
         {Case{path.GetConfigDir(), root + "config/"}, Case{path.GetLogDir(), root + "log/"},
          Case{path.GetWorkspaceDir(), root + "workspace/"}, Case{path.GetMsgDir(), root + "workspace/Msg/"},
          Case{path.GetProjectDir(12, L"ABC"), work}, Case{path.GetPackageDir(12, L"ABC"), work + "project/"},
          Case{path.GetImportFileDir(12, L"ABC"), work + "importfile/"},
          Case{path.GetUploadFileDir(12, L"ABC"), work + "uploadfile/"}}) {
        EXPECT_EQ(U(c.got), c.want);
        EXPECT_TRUE(fs::is_directory(c.want)) << c.want;
    }
    EXPECT_EQ(U(path.GetExeDir()), root);
    EXPECT_EQ(U(path.GetConfigFile()), root + "config/SchedulerCfg.ini");
    // Asking for the file's path makes the config folder but not the file.
    EXPECT_FALSE(fs::exists(root + "config/SchedulerCfg.ini"));
}

TEST_F(SchedulerPath, FoldersLeftToTheClearingTheUnpackingAndTheMergeAreNotMade)
{
    CSchedulerPath& path = GetSchedulerPath();
    const std::string work = Root() + "workspace/ABC-12/";
    EXPECT_EQ(U(path.WorkspacePath()), Root() + "workspace/");
    EXPECT_EQ(U(path.ProjectPath(12, L"ABC")), work);
    // This has to stand before the next two getters, which make the work folder and with it the
    // workspace.
    EXPECT_FALSE(fs::exists(Root() + "workspace"));
    // The parent is made; the package folder is left to the unpacking, the serial one to the merge.
    EXPECT_EQ(U(path.PackagePathInProjectDir(12, L"ABC")), work + "project/");
    EXPECT_EQ(U(path.GetSerialFileDir(12, L"ABC")), work + "serialfile/");
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_FALSE(fs::exists(work + "project"));
    EXPECT_FALSE(fs::exists(work + "serialfile"));
}

TEST_F(SchedulerPath, SplitTextKeepsEmptyPartsButNoEmptyRest)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* separator;
        std::vector<std::string> parts;
    };
    // Traced at "-": "a--b" has an empty part between its two separators, which is kept, and "-a"
    // starts with one. "blocksfile-" leaves nothing after its separator, so it yields one part,
    // not two. An empty separator returns the text whole.
    const Case cases[] = {
        {L"blocksfile-12", L"-", {"blocksfile", "12"}},
        {L"blocksfile-", L"-", {"blocksfile"}},
        {L"blocksfile-1-2", L"-", {"blocksfile", "1", "2"}},
        {L"a--b", L"-", {"a", "", "b"}},
        {L"-a", L"-", {"", "a"}},
        {L"abc", L"-", {"abc"}},
        {L"", L"-", {}},
        {L"a--b", L"--", {"a", "b"}},
        {L"a-b", L"", {"a-b"}},
    };
    for (const Case& c : cases) {
        std::vector<CString> parts;
        SplitText(c.text, c.separator, parts);
        std::vector<std::string> got;
        for (const CString& p : parts) got.push_back(U(p));
        EXPECT_EQ(got, c.parts) << U(c.text) << " at " << U(c.separator);
    }
}

TEST_F(SchedulerPath, FindBlockFilesTakesTheFirstBlocksFolderOfTwoParts)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;  // below the work folder; none: no work folder
        const wchar_t* presetDir;
        int count;
        const char* dir;
        std::vector<std::string> blocks;
    };
    // The count is the number in the folder's name, not the number of files: "blocksfile-7" gives
    // 7 with two .block files in it. A name without digits gives 0, while -1 is the preset that
    // stays when no folder is taken. With no match the work folder itself is searched, which finds
    // d.block; with a preset folder blocksfile-3 is passed over and the count stays -1.
    const Case cases[] = {
        {"count from the name",
         {"blocksfile-7/a.block", "blocksfile-7/b.block", "blocksfile-7/c.txt", "other/x.block"},
         L"",
         7,
         "blocksfile-7/",
         {"a.block", "b.block"}},
        {"no digits", {"blocksfile-x/a.block"}, L"", 0, "blocksfile-x/", {"a.block"}},
        {"three parts match nothing", {"blocksfile-1-2/a.block", "d.block"}, L"", -1, "", {"d.block"}},
        {"found before", {"blocksfile-3/a.block", "given/g.block"}, L"given/", -1, "given/", {"g.block"}},
        {"no work folder", {}, L"", -1, "", {}},
    };
    int agentId = 0;
    for (const Case& c : cases) {
        // A new id gives each case its own work folder, KEY-1 onwards, so files of one case cannot
        // turn up in the next.
        ++agentId;
        const std::string work = Root() + "workspace/KEY-" + std::to_string(agentId) + "/";
        for (const std::string& f : c.files) Put(work + f);
        if (c.files.empty()) fs::create_directories(Root() + "workspace");
        BlockFolder found;
        found.blockDir = c.presetDir;
        found.blockCount = -1;
        std::vector<CString> blocks;
        // The search answers true even where there is no work folder; the empty workDir and the
        // empty block list tell that case apart.
        EXPECT_TRUE(FindBlockFiles(agentId, L"KEY", found, blocks)) << c.what;
        EXPECT_EQ(found.blockCount, c.count) << c.what;
        EXPECT_EQ(U(found.blockDir), c.dir) << c.what;
        EXPECT_EQ(U(found.workDir), c.files.empty() ? std::string() : work) << c.what;
        EXPECT_EQ(Sorted(blocks), c.blocks) << c.what;
    }
    // KEY-5 belongs to the fifth case, the one without a work folder, and shows that searching
    // does not make it. Adding or reordering cases changes this number.
    EXPECT_FALSE(fs::exists(Root() + "workspace/KEY-5"));
}

TEST_F(SchedulerPath, IsFolderEmpty)
{
    const std::string f = Root() + "f";
    // A folder that does not exist counts as empty.
    EXPECT_TRUE(IsFolderEmpty(W(f)));
    fs::create_directories(f);
    EXPECT_TRUE(IsFolderEmpty(W(f + "/")));
    // A subfolder alone is content, even when it is empty itself.
    fs::create_directories(f + "/sub");
    EXPECT_FALSE(IsFolderEmpty(W(f)));
    fs::remove(f + "/sub");
    Put(f + "/file");
    EXPECT_FALSE(IsFolderEmpty(W(f)));
}

TEST_F(SchedulerPath, PackedFoldersUnpackIntoAReplacedTarget)
{
    const CString work = GetSchedulerPath().GetProjectDir(3, L"K");
    const std::string w = U(work);
    // The non-ASCII folder name checks that names survive both packing and unpacking.
    Put(w + "uploadfile/结果/a.txt", "a");
    Put(w + "uploadfile/b.txt", "b");
    // The archive lands beside the folder and takes its name. It holds the folder's contents
    // without the folder itself, which is why b.txt later appears directly under project/.
    const CString archive = PackFolder(L"uploadfile", work);
    EXPECT_EQ(U(archive), w + "uploadfile.rar");
    ASSERT_TRUE(fs::is_regular_file(w + "uploadfile.rar"));
    EXPECT_TRUE(PackFolder(L"missing", work).IsEmpty());
    EXPECT_FALSE(fs::exists(w + "missing.rar"));

    // Unpacking replaces what an earlier run left in the target.
    Put(w + "project/old.txt", "old");
    ASSERT_TRUE(UnpackArchive(archive, W(w + "project/")));
    EXPECT_FALSE(fs::exists(w + "project/old.txt"));
    EXPECT_EQ(TestKit::FileBytes(w + "project/结果/a.txt"), "a");
    EXPECT_EQ(TestKit::FileBytes(w + "project/b.txt"), "b");

    // A missing archive fails before the target is cleared, so the files of the previous unpacking
    // are still there.
    EXPECT_FALSE(UnpackArchive(W(w + "none.rar"), W(w + "project")));
    EXPECT_TRUE(fs::exists(w + "project/b.txt"));
    Put(w + "bad.rar", "not an archive");
    EXPECT_FALSE(UnpackArchive(W(w + "bad.rar"), W(w + "project")));

    // Public files travel packed and arrive unpacked, without the archive.
    Put(w + "pubfiles/input.pubdata", "pub");
    const CString pub = PackPubFiles(work);
    EXPECT_EQ(U(pub), w + "tmp.rar");
    // The bytes are read before the archive and its source folder are deleted. From here on only
    // this string carries the files to the other project folder.
    std::string bytes = TestKit::FileBytes(U(pub));
    fs::remove_all(w + "pubfiles");
    fs::remove(U(pub));
    const CString peer = GetSchedulerPath().GetProjectDir(4, L"K");
    Put(U(peer) + "pubfiles/stale", "stale");
    ASSERT_TRUE(StorePubFilesArchive(peer, bytes));
    EXPECT_EQ(TestKit::FileBytes(U(peer) + "pubfiles/input.pubdata"), "pub");
    EXPECT_FALSE(fs::exists(U(peer) + "pubfiles/stale"));
    EXPECT_FALSE(fs::exists(U(peer) + "tmp.rar"));
    // The temporary archive is removed after a failed unpacking as well as after a good one.
    EXPECT_FALSE(StorePubFilesArchive(peer, "garbage"));
    EXPECT_FALSE(fs::exists(U(peer) + "tmp.rar"));
}

TEST_F(SchedulerPath, DeleteNullFilesTakesOnlyNamesBeginningWithLowerCaseNull)
{
    const std::string shell = Root() + "shell/";
    // The flag tells whether the file survives. Only the beginning of the name counts, so
    // "nullity.log" goes, and case matters, so "NULL" stays. The pairs that differ only in case
    // need a case-sensitive file system.
    const std::map<std::string, bool> files = {{"null", false},    {"null.txt", false}, {"nullity.log", false},
                                               {"Null.txt", true}, {"NULL", true},      {"anull", true},
                                               {"a.null", true}};
    for (const auto& f : files) Put(shell + f.first);
    // A folder with a matching name is left alone; only files are deleted.
    fs::create_directories(shell + "nullfolder");
    DeleteNullFilesIn(W(shell));
    for (const auto& f : files) EXPECT_EQ(fs::exists(shell + f.first), f.second) << f.first;
    EXPECT_TRUE(fs::is_directory(shell + "nullfolder"));
}

TEST_F(SchedulerPath, TheWorkspaceIsClearedOncePerLoading)
{
    const std::string workspace = Root() + "workspace/";
    Put(workspace + "OLD-1/project/a.txt");
    Put(workspace + "Msg/x.msg");
    // The first call of a loading empties the workspace, the message folder included. Later calls
    // clear nothing until ReleaseWorkspace starts a new loading.
    GetWorkspace();
    EXPECT_FALSE(fs::exists(workspace + "OLD-1"));
    EXPECT_FALSE(fs::exists(workspace + "Msg"));

    Put(workspace + "NEW-2/project/a.txt");
    GetWorkspace();  // the same loading: kept
    EXPECT_TRUE(fs::exists(workspace + "NEW-2/project/a.txt"));
    ReleaseWorkspace();
    GetWorkspace();  // the next loading
    EXPECT_FALSE(fs::exists(workspace + "NEW-2"));

    // A loading's clearing is the making of its scheduler manager.
    ReleaseWorkspace();
    // The release above has to come first: within the same loading the manager's construction
    // would leave this file in place.
    Put(workspace + "LEFT-3/project/a.txt");
    CSchedulerMng mng;
    EXPECT_FALSE(fs::exists(workspace + "LEFT-3"));
}

}  // namespace
