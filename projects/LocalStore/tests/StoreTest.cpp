// The local store: local paths, editions, deletions with the folder rule and the completion messages
// of the transfer manager.

#include <filesystem>

#include <gtest/gtest.h>

#include "LocalStoreFrame.h"
#include "StoreFakes.h"
#include "StoreFixture.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace LOCAL_STORE;
namespace fs = std::filesystem;

namespace {

// Adds what the store tests share: recorded projects with files on disk, a store whose owner is
// the fake desk, and project records with just an id and a type.
class Store : public StoreFixture {
protected:
    // A recorded project with a file at `path` (made with its folders unless `withFile` is false).
    void Record(int id, const CString& path, bool withFile = true)
    {
        // Written straight to LocalProj.xml. The tests call this before NewStore, so the record is
        // already in the file when the store is made.
        LOCAL_FILE::StLocalProj record;
        record.ProjID = id;
        record.ProjName = CString::Formatted(L"工程%d", id);
        record.ProjMD5 = L"md5";
        record.LocalPath = path;
        ASSERT_TRUE(Files().ProjFile().Put(UserData() + L"LocalProj.xml", record));
        if (withFile) {
            fs::create_directories(fs::path(os::text::ToUtf8(path)).parent_path());
            ASSERT_TRUE(os::WriteFile(path, "data"));
        }
    }
    std::unique_ptr<CLocalStoreFrame> NewStore()
    {
        auto store = std::make_unique<CLocalStoreFrame>();
        // The store keeps the desk as its owner, so the desk is a fixture member that outlives the
        // stores made in the test bodies.
        store->SetOwner(&desk_);
        return store;
    }
    static bool Exists(const CString& path) { return os::PathExists(path); }
    ProjectRecord Project(int id, const wchar_t* type)
    {
        ProjectRecord p;
        p.ProjId = id;
        p.ProjType = type;
        return p;
    }

    FakeDesk desk_;
};

TEST_F(Store, LocalPathAndEditionAnswerOnlyForRecordedProjects)
{
    const CString file = Downloads() + L"p7/p7.wkp";
    Record(7, file);
    // Project 8 gets a file in the usual place but no record, to tell "on disk" from "recorded".
    fs::create_directories(os::text::ToUtf8(Downloads() + L"p8"));
    ASSERT_TRUE(os::WriteFile(Downloads() + L"p8/p8.wkp", "data"));
    auto store = NewStore();
    CString path = L"junk";
    EXPECT_EQ(store->GetLocalPath(7, path), 1);
    EXPECT_EQ(path, file);
    // `path` still holds project 7's file here, so the empty result shows that a failed lookup
    // clears it.
    EXPECT_EQ(store->GetLocalPath(8, path), 0) << "a file on disk does not make a record";
    EXPECT_TRUE(path.empty());

    ProjectRecord rebar = Project(7, kRebarProject), civil = Project(8, kCivilProject);
    CString anything = L"/nowhere";
    // A rebar project gets 3 although nothing exists at the path. A civil project's edition
    // depends on files in the project's folder, and there are none at /nowhere, hence 0.
    EXPECT_EQ(store->GetProjEdition(&rebar, anything), 3);
    EXPECT_EQ(store->GetProjEdition(&civil, anything), 0);
    EXPECT_EQ(store->GetProjEdition(nullptr, anything), 0);
}

// The whole folder goes for a .wkp project that is neither rebar nor cost and lies in a folder of
// its own below the download folder. Otherwise the file alone goes, since the folder may hold
// things that are not the project's.
TEST_F(Store, DeletingLocalCopiesTakesAFolderOnlyBelowTheDownloadFolder)
{
    const std::string outside = tmp_.Path() + "elsewhere";
    fs::create_directories(outside);
    // The path "linked/p8.wkp" reads as if it lay below the download folder but leads out of it.
    // Judging by the text alone would delete a folder elsewhere.
    fs::create_directory_symlink(outside, os::text::ToUtf8(Downloads()) + "linked");
    struct Case {
        const wchar_t* type;
        CString path;
        bool folderGoes;  // else only the file goes
    } cases[] = {
        {kCivilProject, Downloads() + L"p1/p1.wkp", true},
        {L"安装预算", Downloads() + L"p2/sub/p2.wkp", true},
        {kRebarProject, Downloads() + L"p3/p3.wkp", false},
        {kCostProject, Downloads() + L"p4/p4.wkp", false},
        {kCivilProject, Downloads() + L"p5/p5.kvx", false},
        {kCivilProject, Downloads() + L"p6.wkp", false},  // directly in the download folder
        {kCivilProject, os::text::FromUtf8(outside) + L"/p7.wkp", false},
        {kCivilProject, Downloads() + L"linked/p8.wkp", false},  // a link out of the download folder
    };
    // The id is the case's index plus one, so cases[3], the cost project, is project 4.
    for (size_t i = 0; i < std::size(cases); ++i) Record(int(i) + 1, cases[i].path);
    auto store = NewStore();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The file's direct parent is what gets checked: for p2/sub/p2.wkp that is "sub". For
        // p6.wkp it is the download folder itself, which has to stay.
        const CString folder = os::text::FromUtf8(fs::path(os::text::ToUtf8(c.path)).parent_path().string());
        ProjectRecord project = Project(int(i) + 1, c.type);
        std::vector<ProjectRecord*> list{&project};
        EXPECT_EQ(store->DeleteLocalProjects(list, true), 1) << i;
        EXPECT_FALSE(Exists(c.path)) << i;
        EXPECT_EQ(Exists(folder), !c.folderGoes) << i;
        CString path;
        // The record goes in either case, whether the folder was deleted or just the file.
        EXPECT_EQ(store->GetLocalPath(int(i) + 1, path), 0) << i;
    }
    EXPECT_TRUE(Exists(Downloads())) << "the download folder itself stays";
    EXPECT_TRUE(fs::exists(outside));
    // One refresh follows each call. The flag says whether a cost project was in the list, so the
    // fourth is true.
    EXPECT_EQ(desk_.refreshes, (std::vector<bool>{false, false, false, true, false, false, false, false}));
    EXPECT_EQ(RecordedIds(), std::vector<int>{});
}

// One call mixes a project that cannot be deleted, an empty entry, one whose file is gone and one
// without a record. The first must not hold up the others.
TEST_F(Store, AProjectInUseKeepsItsRecordAndStaysOnTheServer)
{
    uikit::ScriptedPrompter prompter;
    // The script expects a single message box, so one blocked project must ask once. It has to be
    // set up before the deletion starts.
    prompter.ExpectBox(kInUseMessage, uikit::IDOK);
    // The archive library refuses to delete through a link, as it refuses a folder held open.
    fs::create_directories(os::text::ToUtf8(Downloads()) + "real");
    // Unlike a link out of the download folder, this one stays inside it. The folder rule
    // therefore allows deleting the folder, and the refusal comes from the deletion itself.
    fs::create_directory_symlink(os::text::ToUtf8(Downloads()) + "real", os::text::ToUtf8(Downloads()) + "alias");
    const CString locked = Downloads() + L"alias/p1.wkp";
    Record(1, locked);
    Record(2, Downloads() + L"p2/p2.wkp", false);  // recorded, its file gone
    auto store = NewStore();
    ProjectRecord civil1 = Project(1, kCivilProject), civil2 = Project(2, kCivilProject),
                  unknown = Project(3, kCostProject);
    // Projects 2 and 3 have no local file to delete, which counts as success, so both go on to the
    // server. Project 1 is held back, and the null entry is skipped.
    std::vector<ProjectRecord*> list{&civil1, nullptr, &civil2, &unknown};
    // Makes the server removal fail after the local work is done. The result is then 0, yet
    // project 2's record is already gone and the owner is still refreshed.
    layer_.removeResult = 0;
    EXPECT_EQ(store->DeleteLocalProjects(list, false), 0) << "the server removal failed";
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(Exists(locked));
    // The ids go to the data layer in one call, in list order. Its flag is true for the whole list
    // because project 3 is a cost project.
    ASSERT_EQ(layer_.removals.size(), 1u);
    EXPECT_EQ(layer_.removals[0].first, (std::vector<int>{2, 3}));
    EXPECT_TRUE(layer_.removals[0].second) << "a cost project was among them";
    EXPECT_EQ(desk_.refreshes, std::vector<bool>{true});
    EXPECT_EQ(RecordedIds(), std::vector<int>{1});
}

// An empty list is a success in both modes, but they differ towards the owner: with true it is
// still refreshed, with false nothing happens.
TEST_F(Store, DeletingNothingOrWithoutTheDataLayer)
{
    Record(1, Downloads() + L"p1/p1.wkp");
    auto store = NewStore();
    std::vector<ProjectRecord*> none;
    EXPECT_EQ(store->DeleteLocalProjects(none, true), 1);
    EXPECT_EQ(desk_.refreshes, std::vector<bool>{false});
    EXPECT_EQ(store->DeleteLocalProjects(none, false), 1);
    EXPECT_EQ(desk_.refreshes.size(), 1u) << "nothing collected: the owner is not told";
    EXPECT_TRUE(layer_.removals.empty());

    // Without the data layer the server removal is impossible, so the call gives up before
    // touching anything local: file and record both stay. Deleting first would lose the local copy
    // while the project remains on the server.
    layer_.present = false;
    ProjectRecord civil = Project(1, kCivilProject);
    std::vector<ProjectRecord*> list{&civil};
    EXPECT_EQ(store->DeleteLocalProjects(list, false), 0);
    EXPECT_TRUE(Exists(Downloads() + L"p1/p1.wkp"));
    EXPECT_EQ(RecordedIds(), std::vector<int>{1});
}

TEST_F(Store, DownloadCompletionsRecordTheProjectOnce)
{
    auto store = NewStore();
    // The project's id comes as text and the department as a number, so this becomes the record
    // "305|3|...". The last field, the kind, decides what the store does with the message.
    StDLOverParam done{
        3, L"305", L"住宅楼", L"{G}", L"md5-1", Downloads() + L"305/住宅楼.wkp", kCivilProject, kKindOpenProject};
    Deliver(*store, FERRY_MSG_OPEN_READY, done);
    StDLOverParam again = done;
    again.MD5 = L"md5-2";
    again.FilePath = L"/other/path.wkp";
    // The same id with another version and path leaves the record alone, but the owner is
    // refreshed again, as the two entries in `refreshes` show.
    Deliver(*store, FERRY_MSG_OPEN_READY, again);
    CString path;
    EXPECT_EQ(store->GetLocalPath(305, path), 1);
    EXPECT_EQ(path, done.FilePath) << "the first record stays";
    EXPECT_EQ(desk_.refreshes, (std::vector<bool>{false, false}));
    EXPECT_EQ(LocalProjects(), std::vector<CString>{L"305|3|住宅楼|{G}|md5-1|" + done.FilePath});

    // A cost project's 3D information goes to Proj3DInfo.xml only; a quantity 3D file only refreshes.
    StDLOverParam cost{0, L"ZJ-9", L"", L"", L"", L"/info/ZJ-9", L"", kKindCost3D};
    Deliver(*store, FERRY_MSG_OPEN_READY, cost);
    EXPECT_EQ(desk_.refreshes.size(), 2u);
    CString folder, key = L"ZJ-9";
    // A false result still fills in the recorded folder, so a caller must check the result before
    // using the path.
    EXPECT_FALSE(CZJHoopsFileMng::Instance().GetLocal3DPath(key, folder)) << "the folder does not exist";
    EXPECT_EQ(folder, L"/info/ZJ-9");
    StDLOverParam quantity3D{0, L"306", L"x", L"", L"", L"/x.hsf", kCostProject, kKindQuantity3D};
    // The refresh flag follows the project type: true here for a cost project, false above for a
    // civil one.
    Deliver(*store, FERRY_MSG_OPEN_READY, quantity3D);
    EXPECT_EQ(desk_.refreshes, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(RecordedIds(), std::vector<int>{305});
}

TEST_F(Store, UploadCompletionGoesToTheDataLayerAndTheRecords)
{
    auto store = NewStore();
    StULOverParam done;
    done.ProjID = 41;
    done.DeptID = 5;
    done.ProxyID = 40;
    done.Status = 8;
    // The size is cut to a whole number and not rounded: 123.9 becomes 123.
    done.ProjSize = 123.9;
    done.ZJCount = 2;
    done.Reserved1 = 77;
    done.ProjName = L"综合楼";
    done.GUID = L"{G41}";
    done.MD5 = L"m41";
    done.ProjType = kCostProject;
    done.UploadDate = L"2026-12-17 10:00:00";
    done.CreateDate = L"2026-12-16 09:00:00";
    done.Reserved2 = L"unused";
    done.UploadUser = L"张三";
    done.ProjMemo = L"备注";
    // Despite its name this field is used: it arrives as the record's processing status.
    // Reserved2, by contrast, must not turn up in Spare2.
    done.Reserved3 = L"处理中";
    done.FilePath = L"/up/综合楼.zip";
    // Names and values alternate, separated by "$$". The value after "ProjAttr" is taken, here
    // "A01", and the pair "Other" and "B" is passed over.
    done.ProjAttr = L"ProjAttr$$A01$$Other$$B";
    Deliver(*store, FERRY_MSG_UPLOAD_DONE, done);

    // An ASSERT, because the next line reads the first entry and would run past the end of an
    // empty list.
    ASSERT_EQ(layer_.updated.size(), 1u);
    const ProjectRecord& r = *layer_.updated[0];
    EXPECT_EQ(r.ProjId, 41);
    EXPECT_EQ(r.DeptId, 5);
    EXPECT_EQ(r.ProxyId, 40);
    EXPECT_EQ(r.Status, 8);
    EXPECT_EQ(r.ProjSize, 123);
    EXPECT_EQ(r.ZjCount, 2);
    EXPECT_EQ(r.ProjName + L"|" + r.Guid + L"|" + r.Md5 + L"|" + r.ProjType, L"综合楼|{G41}|m41|造价工程");
    EXPECT_EQ(r.UploadDate + L"|" + r.CreateDate + L"|" + r.UploadUserName + L"|" + r.ProjMemo,
              L"2026-12-17 10:00:00|2026-12-16 09:00:00|张三|备注");
    EXPECT_EQ(r.ProcessStatus, L"处理中");
    EXPECT_EQ(r.ProjAttr, L"A01");
    EXPECT_EQ(r.Spare2 + r.AttrNickName, L"");
    EXPECT_EQ(desk_.refreshes, std::vector<bool>{true});
    // The upload is also recorded locally, with the uploaded file as its path.
    EXPECT_EQ(LocalProjects(), std::vector<CString>{L"41|5|综合楼|{G41}|m41|" + done.FilePath});

    // Not a cost project: the attribute text is not taken.
    done.ProjID = 42;
    done.ProjType = kCivilProject;
    Deliver(*store, FERRY_MSG_UPLOAD_DONE, done);
    ASSERT_EQ(layer_.updated.size(), 2u);
    EXPECT_TRUE(layer_.updated[1]->ProjAttr.empty());
}

// The server's processing result of a version: processed, the data layer takes that version of the
// series as processed; a failed processing is not for it.
TEST_F(Store, AProcessedVersionIsToldToTheDataLayer)
{
    auto store = NewStore();
    // The first field is the number of the version series, which is what the data layer is given
    // along with the MD5. The status text decides whether it is told at all.
    StPollingRes result{40, L"m41", kCivilProject, L"综合楼", L"处理失败"};
    Deliver(*store, FERRY_MSG_PROCESSING_RESULT, result);
    EXPECT_TRUE(layer_.processed.empty());
    result.Status = L"处理成功";
    Deliver(*store, FERRY_MSG_PROCESSING_RESULT, result);
    ASSERT_EQ(layer_.processed.size(), 1u);
    EXPECT_EQ(layer_.processed[0].first, 40);
    EXPECT_EQ(layer_.processed[0].second, L"m41");
    // A processing result does not refresh the owner, unlike a finished download or upload.
    EXPECT_TRUE(desk_.refreshes.empty());
}

TEST_F(Store, MessagesThatCannotBeReadOrAreNotForItChangeNothing)
{
    Record(1, Downloads() + L"p1/p1.wkp");
    auto store = NewStore();
    // The raw bytes are compared, so even rewriting the file with the same records in another form
    // would show.
    const std::string before = ReadFile(L"LocalProj.xml");
    // An unreadable message prints one line, so the two below must print exactly two. The capture
    // has to end before the readable messages are sent, or their output would be counted as well.
    testing::internal::CaptureStdout();
    // Starts like a real archive and breaks off into nonsense, so reading fails after the header.
    // The empty message below fails at once.
    DeliverBytes(*store, FERRY_MSG_OPEN_READY, "22 serialization::archive 9 0 0 nonsense");
    DeliverBytes(*store, FERRY_MSG_UPLOAD_DONE, "");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
    StDLOverParam done{3, L"305", L"x", L"", L"", L"/x.wkp", kCivilProject, kKindOpenProject};
    // A readable record under a message code the store does not act on.
    Deliver(*store, FERRY_MSG_UPLOAD_EXTRACT, done);
    // The same record under the right code, but with no data layer: the completion is dropped and
    // nothing is recorded.
    layer_.present = false;
    Deliver(*store, FERRY_MSG_OPEN_READY, done);
    EXPECT_EQ(ReadFile(L"LocalProj.xml"), before);
    EXPECT_TRUE(desk_.refreshes.empty());
}

// The order of the steps is the point: the store has written record 10 and could hold its own copy
// of the list when 11 appears in the file. Writing that copy back with 12 added would lose 11, so
// the store has to take in the file before it changes it.
TEST_F(Store, ARecordAnotherProcessStoredBetweenTwoChangesSurvives)
{
    auto store = NewStore();
    StDLOverParam first{1, L"10", L"a", L"", L"m", L"/a.wkp", kCivilProject, kKindOpenProject};
    Deliver(*store, FERRY_MSG_OPEN_READY, first);
    LOCAL_FILE::StLocalProj ferry;
    ferry.ProjID = 11;
    ferry.LocalPath = L"/b.wkp";
    ASSERT_TRUE(Files().ProjFile().Put(UserData() + L"LocalProj.xml", ferry));
    StDLOverParam second{1, L"12", L"c", L"", L"m", L"/c.wkp", kCivilProject, kKindOpenProject};
    Deliver(*store, FERRY_MSG_OPEN_READY, second);
    EXPECT_EQ(RecordedIds(), (std::vector<int>{10, 11, 12}));
    CString path;
    EXPECT_EQ(store->GetLocalPath(11, path), 1) << "the store knows it too";
}

}  // namespace
