// Handing downloads and uploads to the transfer manager, against the stand-in FerryStub.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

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
namespace fs = std::filesystem;

namespace {

class HandOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok() && tree_.Ok());
        ::setenv("KVX_CONFIG_DIR", (tmp_.Path() + "config").c_str(), 1);
        record_ = tmp_.Path() + "record";
        fs::create_directories(record_);
        ::setenv("KVX_FERRYSTUB_RECORD", record_.c_str(), 1);
        ::setenv("KVX_FERRYSTUB_LIFE_MS", "60000", 1);
        // The installed program finds its libraries in the build.
        ::setenv("LD_LIBRARY_PATH", TestKit::InstallTree::BuildDir().c_str(), 1);
        // A wait that runs out ends the hand-off instead of waiting on; the tests that expect no
        // question check that none came.
        noWaiting_.ExpectBox(kFerryWaitQuestion, uikit::IDNO);
        // Installed as "Ferry" beside the store's program, as the installation ships it.
        fs::copy_file(TestKit::InstallTree::BuildDir() + "FerryStub", tree_.ExeDir() + "Ferry");
    }
    void TearDown() override
    {
        EndStubs();
        for (const char* name : {"KVX_CONFIG_DIR", "KVX_FERRYSTUB_RECORD", "KVX_FERRYSTUB_LIFE_MS", "KVX_FERRYSTUB_TITLE",
                                 "KVX_FERRYSTUB_READY_MS", "KVX_FERRYSTUB_CLOSING", "LD_LIBRARY_PATH"})
            ::unsetenv(name);
    }

    CString ProgramFolder() const { return os::text::FromUtf8(tree_.ExeDir()); }
    // Ends the stubs this process started, also one that has not yet written its start line.
    static void EndStubs()
    {
        for (os::process::ProcessId pid : os::process::StartedByThisProcess(os::process::FindByName(L"Ferry")))
            os::process::Terminate(pid);
    }
    // The pids of the stubs started so far.
    std::vector<int> Starts() const
    {
        std::vector<int> pids;
        std::ifstream in(record_ + "/starts");
        for (int pid = 0; in >> pid;) pids.push_back(pid);
        return pids;
    }
    // The messages the stub got, by file name ("1-7000.bin", ...).
    std::vector<std::string> Received() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(record_))
            if (entry.path().extension() == ".bin") names.push_back(entry.path().filename().string());
        return names;
    }
    std::string Payload(const std::string& name) const
    {
        std::string bytes;
        EXPECT_TRUE(os::ReadFile(os::text::FromUtf8(record_ + "/" + name), bytes));
        return bytes;
    }
    // Starts the stub itself and waits until it is ready.
    void RunStub()
    {
        CDownloadMng starter(ProgramFolder());
        starter.SetWaitSteps(1200, 100);
        ASSERT_TRUE(starter.FindFerryWindow().has_value());
        ASSERT_EQ(Starts().size(), 1u);
        ASSERT_TRUE(noWaiting_.Shown().empty());
    }

    uikit::ScriptedPrompter noWaiting_;
    TestKit::TempFolder tmp_{"kvx-handoff"};
    TestKit::InstallTree tree_{"kvx-handoff-inst"};
    std::string record_;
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

TEST_F(HandOff, UploadReachesTheRunningTransferManagerAsItsGoldenTask)
{
    RunStub();
    CUploadMng upload(account_, ProgramFolder());
    UploadTaskInfo info;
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
    ::setenv("KVX_FERRYSTUB_TITLE", "上传下载", 1);
    ::setenv("KVX_FERRYSTUB_READY_MS", "200", 1);
    CDownloadMng settings(ProgramFolder());
    // Long enough that a slow start on a busy machine asks nothing.
    settings.SetWaitSteps(1200, 100);
    EXPECT_EQ(SendDownloadTask(kKindQuantity3D, &project_, &settings, L"305", account_), 1);
    EXPECT_EQ(Starts().size(), 1u);
    EXPECT_EQ(Received(), std::vector<std::string>{"1-7000.bin"});
    EXPECT_TRUE(noWaiting_.Shown().empty());
}

TEST_F(HandOff, StoppingTheWaitSendsNothing)
{
    struct Case {
        const char* title;    // the stub's window title
        const char* readyMs;  // when it sets its ready event
    } cases[] = {
        {"别的窗口", "0"},          // its window never shows
        {"上传下载管理器", "600000"},  // its window shows but never gets ready
    };
    for (const Case& c : cases) {
        ::setenv("KVX_FERRYSTUB_TITLE", c.title, 1);
        ::setenv("KVX_FERRYSTUB_READY_MS", c.readyMs, 1);
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(kFerryWaitQuestion, uikit::IDYES).ExpectBox(kFerryWaitQuestion, uikit::IDNO);
        CUploadMng upload(account_, ProgramFolder());
        if (std::string(c.readyMs) != "0") {
            CDownloadMng starter(ProgramFolder());
            ASSERT_TRUE(starter.StartFerry());
        }
        upload.SetWaitSteps(5, 10);
        UploadTaskInfo info;
        EXPECT_EQ(upload.SendUpload(&info), 0) << c.title;
        EXPECT_TRUE(prompter.AllAnswered()) << c.title;
        EXPECT_TRUE(Received().empty()) << c.title;
        EndStubs();
        fs::remove(record_ + "/starts");
    }
}

TEST_F(HandOff, AClosingTransferManagerRefusesTheTask)
{
    ::setenv("KVX_FERRYSTUB_CLOSING", "1", 1);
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
        {kKindOpenProject, download}, {kKindViewReports, download}, {kKindQuantity3D, files3D},
        {kKindCost3D, GetWaypoints()->Get3DInfoDir()}, {L"其他", CString()},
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
