// Handing downloads and uploads to the transfer manager, against the stand-in FerryStub.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FerryStubKit/StubRecord.h"
#include "LocalStoreFrame.h"
#include "StoreFakes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "TransferHandOff.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace LOCAL_STORE;
using FerryLink::kFerryWaitQuestion;
namespace fs = std::filesystem;

namespace {

class HandOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok() && tree_.Ok());
        ::setenv("KVX_CONFIG_DIR", (tmp_.Path() + "config").c_str(), 1);
        // A wait that runs out ends the hand-off instead of waiting on; the tests that expect no
        // question check that none came.
        noWaiting_.ExpectBox(kFerryWaitQuestion, uikit::IDNO);
        ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(tree_.ExeDir()));
        stub_.Apply();
    }
    void TearDown() override { ::unsetenv("KVX_CONFIG_DIR"); }

    CString ProgramFolder() const { return os::text::FromUtf8(tree_.ExeDir()); }
    std::vector<int> Starts() const { return stub_.Starts(); }
    std::vector<std::string> Received() const { return stub_.Received(); }
    std::string Payload(const std::string& name) const { return stub_.Payload(name); }
    // Starts the stub itself and waits until it is ready.
    void RunStub()
    {
        stub_.Apply();
        CDownloadMng starter(ProgramFolder());
        starter.SetWaitSteps(1200, 100);
        ASSERT_TRUE(starter.FindFerryWindow().has_value());
        ASSERT_EQ(Starts().size(), 1u);
        ASSERT_TRUE(noWaiting_.Shown().empty());
    }

    uikit::ScriptedPrompter noWaiting_;
    TestKit::TempFolder tmp_{"kvx-handoff"};
    TestKit::InstallTree tree_{"kvx-handoff-inst"};
    FerryStubKit::StubRecord stub_{tmp_.Path() + "record"};
    FakeAccount account_;
    ProjectRecord project_ = [] {
        ProjectRecord p;
        p.DeptId = 12;
        p.ProjName = L"住宅楼";
        p.Guid = L"{6F1E}";
        p.Md5 = L"d41d8cd9";
        p.ProjType = L"土建预算";
        return p;
    }();
};

TEST_F(HandOff, DownloadReachesTheRunningTransferManagerAsItsGoldenTask)
{
    RunStub();
    CDownloadMng settings(ProgramFolder());
    EXPECT_EQ(SendDownloadTask(kKindOpenProject, &project_, &settings, L"305", account_), 1);
    ASSERT_EQ(Received(), std::vector<std::string>{"1-7000.bin"});
    EXPECT_EQ(Starts().size(), 1u) << "a running transfer manager is not started again";

    // The folders depend on where the test runs: checked, then blanked for the golden bytes.
    std::string payload = Payload("1-7000.bin");
    StDLInParam task;
    ASSERT_TRUE(TextArchive::LoadFromText(payload, task));
    EXPECT_EQ(TextArchive::SaveToText(task), payload);
    CString download;
    settings.GetDownloadDir(download);
    EXPECT_EQ(task.DLPath, download);
    EXPECT_EQ(task.LocalPath, GetWaypoints()->GetUserDataDir());
    EXPECT_EQ(task.HoopsDLPath, GetWaypoints()->Get3DFileDir());
    task.DLPath = task.LocalPath = task.HoopsDLPath = CString();
    EXPECT_EQ(TextArchive::SaveToText(task), Golden("download-task.txt"));
}

TEST_F(HandOff, TheStoreHandsADownloadWithTheProjectIdAsItsKey)
{
    RunStub();
    // The store's records go to a user folder of this test's own.
    GetWaypointsInit()->SetUserName(CString::Formatted(L"handoff-test-%d", os::process::CurrentId()));
    FakeDataLayer layer;
    {
        CLocalStoreFrame store(ProgramFolder());
        ProjectRecord project = project_;
        project.ProjId = 305;
        CString action = kKindOpenProject;
        EXPECT_EQ(store.DownloadProject(&project, action), 1);
        EXPECT_EQ(store.DownloadProject(nullptr, action), 0);
    }
    ASSERT_EQ(Received(), std::vector<std::string>{"1-7000.bin"});
    StDLInParam task;
    ASSERT_TRUE(TextArchive::LoadFromText(Payload("1-7000.bin"), task));
    task.DLPath = task.LocalPath = task.HoopsDLPath = CString();
    EXPECT_EQ(TextArchive::SaveToText(task), Golden("download-task.txt"));
    std::error_code ignored;
    fs::remove_all(os::text::ToUtf8(GetWaypoints()->GetUserDataDir()), ignored);
}

// The running transfer manager is kept hidden in its tray: found, raised, then handed the task.
TEST_F(HandOff, UploadReachesTheRunningTransferManagerAsItsGoldenTask)
{
    stub_.Set("KVX_FERRYSTUB_HIDDEN", "1");
    RunStub();
    CUploadMng upload(account_, ProgramFolder());
    UploadRequest info;
    info.DeptID = 3;
    info.ProxyID = 9;
    info.DeptName = L"造价部";
    info.MD5 = L"900150983cd24fb0";
    info.GUID = L"{A1}";
    info.CreateDate = L"2026-12-17 13:40:00";
    info.FilePath = L"/home/u/住宅楼.zip";
    info.ProjName = L"住宅楼";
    info.ProjTitle = L"一期";
    info.ProjType = L"土建预算";
    info.Desc = L"说明";
    info.ProjVersion = L"23.1.0";
    info.UUID = L"uuid-1";
    EXPECT_EQ(upload.SendUpload(&info), 1);
    ASSERT_EQ(Received(), std::vector<std::string>{"1-7001.bin"});
    EXPECT_EQ(Starts().size(), 1u);
    EXPECT_EQ(stub_.Raises().size(), 1u);
    EXPECT_TRUE(upload.GetUploadKey().empty());

    std::string payload = Payload("1-7001.bin");
    StULInParam task;
    ASSERT_TRUE(TextArchive::LoadFromText(payload, task));
    EXPECT_EQ(task.LocalPath, GetWaypoints()->GetUserDataDir());
    task.LocalPath = CString();
    EXPECT_EQ(TextArchive::SaveToText(task), Golden("upload-task.txt"));
}

TEST_F(HandOff, StartsTheTransferManagerOnceAndTakesItsStartingTitle)
{
    stub_.Set("KVX_FERRYSTUB_TITLE", "上传下载");
    stub_.Set("KVX_FERRYSTUB_READY_MS", "200");
    stub_.Apply();
    CDownloadMng settings(ProgramFolder());
    // Long enough that a slow start on a busy machine asks nothing.
    settings.SetWaitSteps(1200, 100);
    EXPECT_EQ(SendDownloadTask(kKindQuantity3D, &project_, &settings, L"305", account_), 1);
    EXPECT_EQ(Starts().size(), 1u);
    EXPECT_EQ(Received(), std::vector<std::string>{"1-7000.bin"});
    EXPECT_TRUE(noWaiting_.Shown().empty());
}

// A transfer manager still starting shows its shorter title: it is waited for, not started a second time.
TEST_F(HandOff, AStartingTransferManagerIsNotStartedAgain)
{
    stub_.Set("KVX_FERRYSTUB_TITLE", "上传下载");
    RunStub();
    CDownloadMng settings(ProgramFolder());
    EXPECT_EQ(SendDownloadTask(kKindOpenProject, &project_, &settings, L"305", account_), 1);
    EXPECT_EQ(Starts().size(), 1u);
    EXPECT_EQ(Received(), std::vector<std::string>{"1-7000.bin"});
}

// A kind of download the store does not know still goes out, without a download folder.
TEST_F(HandOff, AKindOfItsOwnIsSentWithoutADownloadFolder)
{
    RunStub();
    CDownloadMng settings(ProgramFolder());
    EXPECT_EQ(SendDownloadTask(L"其他", &project_, &settings, L"305", account_), 1);
    ASSERT_EQ(Received(), std::vector<std::string>{"1-7000.bin"});
    StDLInParam task;
    ASSERT_TRUE(TextArchive::LoadFromText(Payload("1-7000.bin"), task));
    EXPECT_EQ(task.DLType, L"其他");
    EXPECT_TRUE(task.DLPath.IsEmpty());
    EXPECT_EQ(task.HoopsDLPath, GetWaypoints()->Get3DFileDir());
}

// After a Yes the wait goes on twice as long before the question comes again: a transfer manager
// that gets ready within that longer wait takes the task after one question.
TEST_F(HandOff, AYesWaitsTwiceAsLongBeforeAskingAgain)
{
    // Ready 2.6 s after its start: after the first wait (1 s) and after a second one as long, within
    // a second one twice as long.
    stub_.Set("KVX_FERRYSTUB_READY_MS", "2600");
    stub_.Apply();
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kFerryWaitQuestion, uikit::IDYES, uikit::MB_YESNO | uikit::MB_ICONWARNING);
    CDownloadMng settings(ProgramFolder());
    settings.SetWaitSteps(10, 100);
    EXPECT_EQ(SendDownloadTask(kKindOpenProject, &project_, &settings, L"305", account_), 1);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty()) << "asked a second time";
    EXPECT_EQ(Received(), std::vector<std::string>{"1-7000.bin"});
}

// The store asks whether to wait on with the kit's Yes/No box (the waits themselves are FerryLink's):
// Yes waits again, No ends the hand-off and nothing is sent.
TEST_F(HandOff, StoppingTheWaitSendsNothing)
{
    stub_.Set("KVX_FERRYSTUB_TITLE", "别的窗口");  // its window never shows
    stub_.Apply();
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kFerryWaitQuestion, uikit::IDYES, uikit::MB_YESNO | uikit::MB_ICONWARNING)
        .ExpectBox(kFerryWaitQuestion, uikit::IDNO, uikit::MB_YESNO | uikit::MB_ICONWARNING);
    CUploadMng upload(account_, ProgramFolder());
    upload.SetWaitSteps(5, 10);
    UploadRequest info;
    EXPECT_EQ(upload.SendUpload(&info), 0);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_TRUE(Received().empty());
}

TEST_F(HandOff, AClosingTransferManagerRefusesTheTask)
{
    stub_.Set("KVX_FERRYSTUB_CLOSING", "1");
    RunStub();
    CDownloadMng settings(ProgramFolder());
    EXPECT_EQ(SendDownloadTask(kKindOpenProject, &project_, &settings, L"305", account_), 0);
    EXPECT_EQ(Received().size(), 1u);
    EXPECT_EQ(SendDownloadTask(kKindOpenProject, nullptr, &settings, L"305", account_), 0);
    EXPECT_EQ(Received().size(), 1u) << "no project, nothing sent";
}

TEST_F(HandOff, TasksTakeTheFolderOfTheirKind)
{
    CDownloadMng settings(ProgramFolder());
    CString download;
    settings.GetDownloadDir(download);
    CString files3D = GetWaypoints()->Get3DFileDir();
    struct Case {
        const wchar_t* kind;
        CString folder;
    } cases[] = {
        {kKindOpenProject, download}, {kKindViewReports, download},
        {kKindQuantity3D, files3D},   {kKindCost3D, GetWaypoints()->Get3DInfoDir()},
        {L"其他", CString()},
    };
    account_.urlKnown = false;
    for (const Case& c : cases) {
        StDLInParam task = MakeDownloadTask(c.kind, project_, settings, L"305", account_);
        EXPECT_EQ(task.DLPath, c.folder) << os::text::ToUtf8(c.kind);
        EXPECT_EQ(task.HoopsDLPath, files3D) << "every kind";
        EXPECT_EQ(task.DLType, c.kind);
        EXPECT_TRUE(task.ServUrl.IsEmpty()) << "the server address is not known";
    }
}

TEST_F(HandOff, SettingTheDownloadFolderAppendsOneSeparator)
{
    CDownloadMng settings(ProgramFolder());
    CString base = os::text::FromUtf8(tmp_.Path() + "下载");
    for (const CString& given : {base, base + L"/"}) {
        settings.SetDownloadDir(given);
        CString folder;
        EXPECT_EQ(settings.GetDownloadDir(folder), 1);
        EXPECT_EQ(folder, given + L"/");
    }
}

}  // namespace
