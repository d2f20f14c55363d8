// The 3D file store: local 3D files and their records, registration after an upload, and the
// completion messages.

#include <filesystem>

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "TestKit/ZipWriter.h"
#include "ThreeDFileStore.h"

using namespace LOCAL_STORE;
namespace fs = std::filesystem;

namespace {

// Adds source files to register and a view of 3DFile.xml as text lines. A frame is made inside a
// test body, so it starts on the folder the fixture has just emptied.
class ThreeDFiles : public StoreFixture {
protected:
    // A source file of the given content in the test's folder.
    CString Source(const std::string& name, const std::string& content)
    {
        const CString path = os::text::FromUtf8(tmp_.Path() + name);
        EXPECT_TRUE(os::WriteFile(path, content));
        return path;
    }
    void Register(C3DFileMngFrame& frame, int id, const CString& name, const CString& source)
    {
        // Named copies let the tests pass literals and temporaries, and keep the caller's strings
        // out of the frame's reach.
        CString n = name, s = source;
        frame.RegisterLocalFile(id, n, s);
    }
    // "id|name|path|uuid" of each record of 3DFile.xml.
    static std::vector<CString> Records()
    {
        // Read from disk and not from the frame, so a change the frame did not save shows up.
        std::vector<LOCAL_FILE::StSLHoops> records;
        EXPECT_TRUE(Files().SLHoops().Load(UserData() + L"3DFile.xml", records));
        std::vector<CString> lines;
        for (const auto& r : records)
            lines.push_back(CString::Formatted(L"%d|", r.ProjID) + r.ProjName + L"|" + r.LocalPath + L"|" + r.FileUUID);
        return lines;
    }
    static std::string Content(const CString& path)
    {
        std::string bytes;
        // The result is not checked: a file that cannot be read shows up as wrong content in the
        // comparison.
        os::ReadFile(path, bytes);
        return bytes;
    }
};

TEST_F(ThreeDFiles, AWantedVersionOtherThanTheFilesDeletesIt)
{
    C3DFileMngFrame frame;
    // The file is copied to the 3D folder under id, name and extension, here "5楼.hsf". The empty
    // last field of the record is its version.
    Register(frame, 5, L"楼", Source("a.hsf", "A"));
    const CString file = Files3D() + L"5楼.hsf";
    ASSERT_EQ(Records(), std::vector<CString>{L"5|楼|" + file + L"|"});

    CString path, any, wanted = L"md5-new";
    // `any` is empty, which asks for the file whatever its version.
    EXPECT_EQ(frame.GetLocal3DFile(5, path, any), 1);
    EXPECT_EQ(path, file);
    EXPECT_EQ(frame.GetLocal3DFile(5, path, any), 1) << "an empty wanted version never deletes";
    // A file taken from an upload has no version: any wanted one finds it out of date.
    EXPECT_EQ(frame.GetLocal3DFile(5, path, wanted), 0);
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(os::PathExists(file));
    EXPECT_EQ(frame.GetLocal3DFile(5, path, any), 0);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(frame.Delete3DFile(5), 0) << "no record: nothing to delete";
}

TEST_F(ThreeDFiles, ARecordWhoseFileIsGoneIsDroppedWhenAskedFor)
{
    C3DFileMngFrame frame;
    Register(frame, 6, L"x", Source("b.hsf", "B"));
    // Deleted behind the frame's back, so the record still names the file. Asking for it finds the
    // gap and removes the record as well.
    os::DeleteFile(Files3D() + L"6x.hsf");
    CString path, any;
    EXPECT_EQ(frame.GetLocal3DFile(6, path, any), 0);
    EXPECT_TRUE(Records().empty());
}

TEST_F(ThreeDFiles, RegisteringAgainUpdatesTheRecordAndRemovesTheReplacedFile)
{
    C3DFileMngFrame frame;
    Register(frame, 7, L"旧", Source("1.hsf", "one"));
    // Downloaded since: the record vouches for a version.
    ASSERT_EQ(frame.Records().PutRecord(St3DFileInfo{7, L"旧", Files3D() + L"7旧.hsf", L"md5-7"}), 1);

    // Same id and name, so the target is the file already there: it is overwritten and must not be
    // deleted as the replaced one. The version is cleared, or "md5-7" would vouch for content it
    // does not belong to.
    Register(frame, 7, L"旧", Source("2.hsf", "two"));
    EXPECT_EQ(Content(Files3D() + L"7旧.hsf"), "two");
    EXPECT_EQ(Records(), std::vector<CString>{L"7|旧|" + Files3D() + L"7旧.hsf|"}) << "no version vouches for it";

    // A new name gives a new file, "7新.hsf". The record with this id is changed in place, and
    // "7旧.hsf" goes since no record would name it any more.
    Register(frame, 7, L"新", Source("3.hsf", "three"));
    EXPECT_FALSE(os::PathExists(Files3D() + L"7旧.hsf"));
    EXPECT_EQ(Content(Files3D() + L"7新.hsf"), "three");
    EXPECT_EQ(Records(), std::vector<CString>{L"7|新|" + Files3D() + L"7新.hsf|"});

    Register(frame, 8, L"无", os::text::FromUtf8(tmp_.Path() + "missing.hsf"));
    EXPECT_EQ(Records().size(), 1u) << "a missing source registers nothing";
}

TEST_F(ThreeDFiles, ANameFromAProjectStaysInTheFolder)
{
    // Slashes, the characters Windows forbids in file names and control characters become one "_"
    // apiece, so "../../etc/x" turns into ".._.._etc_x". The dots may stay: without a slash they
    // cannot lead out of the folder.
    struct Case {
        const wchar_t* name;
        const wchar_t* file;
    } cases[] = {
        {L"楼", L"3楼.hsf"},
        {L"../../etc/x", L"3.._.._etc_x.hsf"},
        {L"a\\b:c*d?e\"f<g>h|i", L"3a_b_c_d_e_f_g_h_i.hsf"},
        {L"tab\there", L"3tab_here.hsf"},
        {L"", L"3.hsf"},
    };
    for (const Case& c : cases) EXPECT_EQ(Make3DFileName(3, c.name), c.file);

    C3DFileMngFrame frame;
    Register(frame, 3, L"../../x", Source("c.hsf", "C"));
    EXPECT_TRUE(os::PathExists(Files3D() + L"3.._.._x.hsf"));
}

TEST_F(ThreeDFiles, DownloadCompletionsRecordTheProcessedVersion)
{
    // The version comes from the data layer's unit, since the message itself carries an empty MD5.
    layer_.units[-12].Md5 = L"unit-md5";
    C3DFileMngFrame frame;
    // The id arrives as "-12". The lookup uses -12, while the record is stored under 12.
    StDLOverParam done{0, L"-12", L"桥", L"", L"", Files3D() + L"12.hsf", L"", kKindQuantity3D};
    Deliver(frame, FERRY_MSG_OPEN_READY, done);
    EXPECT_EQ(layer_.lookups, std::vector<int>{-12}) << "the lookup keeps the sign";
    EXPECT_EQ(Records(), std::vector<CString>{L"12|桥|" + Files3D() + L"12.hsf|unit-md5"});

    // Names project 12 without the sign, which meets the record made from "-12", so no second one
    // is added.
    StDLOverParam later{0, L"12", L"桥2", L"", L"", L"/other.hsf", L"", kKindQuantity3D};
    Deliver(frame, FERRY_MSG_OPEN_READY, later);
    EXPECT_EQ(Records().size(), 1u) << "a recorded project keeps its record";

    // Another process wrote the file; a finished project download reloads it.
    ASSERT_TRUE(Files().SLHoops().Put(UserData() + L"3DFile.xml", LOCAL_FILE::StSLHoops{20, L"y", L"/y.hsf", L""}));
    StDLOverParam project{0, L"30", L"p", L"", L"", L"/p.wkp", L"", kKindOpenProject};
    Deliver(frame, FERRY_MSG_OPEN_READY, project);
    EXPECT_NE(frame.Records().Find(20), nullptr);
    // A cost project's 3D information is kept under its own key elsewhere, so no record 31 may
    // appear here.
    StDLOverParam cost{0, L"31", L"p", L"", L"", L"/info", L"", kKindCost3D};
    Deliver(frame, FERRY_MSG_OPEN_READY, cost);
    EXPECT_EQ(frame.Records().Find(31), nullptr);
}

TEST_F(ThreeDFiles, DuplicateRecordsInTheFileLeaveTheLaterOne)
{
    ASSERT_TRUE(
        Files().SLHoops().SaveAll(UserData() + L"3DFile.xml",
                                  {{4, L"a", L"/a.hsf", L"1"}, {4, L"b", L"/b.hsf", L"2"}, {9, L"c", L"/c.hsf", L""}}));
    C3DFileMngFrame frame;
    // Find may return null, so this check has to come before the next line uses the pointer.
    ASSERT_NE(frame.Records().Find(4), nullptr);
    EXPECT_EQ(frame.Records().Find(4)->ProjName, L"b");
    // Removing 9 writes the list back. The earlier record 4 was dropped on loading, so it now
    // disappears from the file too.
    EXPECT_EQ(frame.Records().RemoveRecord(9), 1);
    EXPECT_EQ(Records(), std::vector<CString>{L"4|b|/b.hsf|2"});
}

TEST_F(ThreeDFiles, AnUploadedPackageLeavesItsModelFile)
{
    C3DFileMngFrame frame;
    const std::string package = tmp_.Path() + "up.zip";
    // The model is found by its name in the package, and project.ld is there to show that other
    // entries are not kept.
    ASSERT_TRUE(TestKit::WriteZip(package, {{"EngExp.hsf", "model"}, {"project.ld", "db"}}));
    StULOverParam done;
    done.ProjID = 50;
    done.ProjName = L"商场";
    done.FilePath = os::text::FromUtf8(package);
    // The package is unpacked in a work folder named after the id, "50", and its model is then
    // registered like a local file. That gives "50商场.hsf" with an empty version.
    Deliver(frame, FERRY_MSG_UPLOAD_DONE, done);
    EXPECT_EQ(Content(Files3D() + L"50商场.hsf"), "model");
    EXPECT_EQ(Records(), std::vector<CString>{L"50|商场|" + Files3D() + L"50商场.hsf|"});
    EXPECT_FALSE(os::PathExists(Files3D() + L"50")) << "the work folder goes";

    // A package that cannot be unpacked registers nothing; what was in the work folder is gone.
    fs::create_directories(os::text::ToUtf8(Files3D() + L"51"));
    ASSERT_TRUE(os::WriteFile(Files3D() + L"51/old.txt", "old"));
    done.ProjID = 51;
    done.FilePath = os::text::FromUtf8(tmp_.Path() + "broken.zip");
    ASSERT_TRUE(os::WriteFile(done.FilePath, "not a zip"));
    Deliver(frame, FERRY_MSG_UPLOAD_DONE, done);
    EXPECT_EQ(frame.Records().Find(51), nullptr);
    EXPECT_FALSE(os::PathExists(Files3D() + L"51/old.txt"));
}

TEST_F(ThreeDFiles, CostProjectFoldersAreKeptByKey)
{
    CZJHoopsFileMng& costs = CZJHoopsFileMng::Instance();
    const CString folder = os::text::FromUtf8(tmp_.Path() + "info");
    fs::create_directories(os::text::ToUtf8(folder));
    EXPECT_TRUE(costs.AddRecord({L"Key", folder}));
    // Differs from the first key in one capital letter. If case were ignored, this would replace
    // the first folder and the lookup of "Key" would fail.
    EXPECT_TRUE(costs.AddRecord({L"key", L"/missing"}));
    CString key = L"Key", lower = L"key", none = L"none", found;
    EXPECT_TRUE(costs.GetLocal3DPath(key, found));
    EXPECT_EQ(found, folder);
    EXPECT_FALSE(costs.GetLocal3DPath(lower, found)) << "keys compare exactly; the folder is missing";
    EXPECT_EQ(found, L"/missing");
    // An unknown key and a recorded but missing folder both give false; the path filled in above
    // is what tells them apart.
    EXPECT_FALSE(costs.GetLocal3DPath(none, found));
    // Loads the file again, so the last check shows that the records were saved and do not live in
    // memory alone.
    costs.Open();
    EXPECT_TRUE(costs.GetLocal3DPath(key, found)) << "read back from Proj3DInfo.xml";
}

}  // namespace
