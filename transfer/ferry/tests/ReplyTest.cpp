#include <algorithm>

#include "ReplyFixture.h"

using Ferry::BaseProjXUnit;

namespace {

constexpr int kNone = -1;

}  // namespace

// Every row of the upload status table: what one refresh does for each display status.
TEST_F(ReplyTest, EachUploadStatusHasItsReaction)
{
    const struct {
        int reported;
        int recordStatus;  // after the refresh
        int icon;          // kNone: unchanged
        int written;       // the status the manager holds afterwards
        std::vector<int> sent;
        bool removed;
    } cases[] = {
        {1, 2, kNone, 1, {}, false},
        {2, 2, kNone, 2, {}, false},
        {3, 3, Ferry::kIconPaused, 4, {FERRY_MSG_UPLOAD_PAUSED}, false},
        {4, 2, kNone, 4, {}, false},
        {5, 5, Ferry::kIconFailure, 6, {}, false},
        {6, 2, kNone, 6, {}, false},  // the reconnect wait is not over
        {7, 8, kNone, 9, {FERRY_MSG_UPLOAD_DONE}, false},
        {8, 2, kNone, 8, {}, false},
        {9, 2, kNone, 9, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        FreshReply();
        OpenClientWindow();
        uploader.percent = 40;
        uploader.speed = 1000;
        uploader.totalSize = 5000;
        uploader.result.projId = 77;
        uploader.result.deptId = 4;
        AddUpload(L"u1");
        ClearReceived();
        uploader.Report(L"u1", c.reported);
        reply->Refresh();
        reply->JoinWorkers();
        EXPECT_EQ(Codes(), c.sent);
        if (c.removed) {
            EXPECT_TRUE(grid.rows.empty());
            EXPECT_EQ(tasks.FindTask(Ferry::kKindUpload, L"u1"), nullptr);
            EXPECT_TRUE(uploader.Called(L"RemoveTask u1"));
            continue;
        }
        EXPECT_EQ(uploader.GetStatus(L"u1"), c.written);
        ASSERT_EQ(grid.rows.size(), 1u);
        const FerryFakes::Row& row = grid.rows[0];
        EXPECT_EQ(row.record->Status, c.recordStatus);
        EXPECT_EQ(row.icon, c.icon);
        const bool progress = c.reported == 1 || c.reported == 7;
        EXPECT_EQ(row.percent, progress ? 40 : 0);
        EXPECT_EQ(row.size, c.reported == 2 ? 5000 : 0);
        if (c.reported == 2) {
            std::string file;
            os::ReadFile(folder + L"TavrelProjX.xml", file);
            EXPECT_NE(file.find("TotalSize=\"5000\""), std::string::npos);
        }
        if (c.reported == 7) {
            const auto done = Payload<StULOverParam>(0);
            EXPECT_EQ(done.ProjID, 77);
            EXPECT_EQ(done.ProjName, L"教学楼");
            EXPECT_EQ(done.FilePath, L"/data/教学楼.kvx");
            EXPECT_EQ(done.ProjAttr, L"ProjAttr$$1");
            EXPECT_GE(owner.calls.load(), 1);
            // The next refresh removes the reported task.
            reply->Refresh();
            EXPECT_TRUE(grid.rows.empty());
        }
    }
}

// The reconnect wait: failure icon and status 5, a count-down call each later poll, and the run
// again (status 2, icon 0) on the first poll where it is over.
TEST_F(ReplyTest, AnUploadRunsAgainWhenTheReconnectWaitIsOver)
{
    MakeReply();
    AddUpload(L"u1");
    uploader.Report(L"u1", NORQ_BLOCKUPL::UPL_STATUS_RECONNECT);
    uploader.reconnectAnswers = {false, false, true};
    reply->Refresh();
    EXPECT_EQ(grid.rows[0].icon, Ferry::kIconFailure);
    EXPECT_EQ(grid.rows[0].record->Status, 5);
    for (int tick = 0; tick < 2; ++tick) {
        reply->Refresh();
        EXPECT_EQ(grid.rows[0].record->Status, 5);
        EXPECT_FALSE(uploader.Called(L"RunTask u1"));
    }
    reply->Refresh();
    EXPECT_EQ(grid.rows[0].record->Status, 2);
    EXPECT_EQ(grid.rows[0].icon, Ferry::kIconUpload);
    EXPECT_TRUE(uploader.Called(L"RunTask u1"));
}

// Every row of the download status table.
TEST_F(ReplyTest, EachDownloadStatusHasItsReaction)
{
    const struct {
        int reported;
        int recordStatus;
        int icon;
        std::vector<int> written;  // the statuses written back, in order
        std::vector<int> sent;
        bool removed;
    } cases[] = {
        {1, 2, kNone, {}, {}, false},
        {2, 2, kNone, {}, {}, false},
        {3, 2, kNone, {4}, {}, false},
        {4, 2, kNone, {}, {}, false},
        {5, 2, kNone, {6}, {}, true},
        {6, 2, kNone, {}, {}, true},
        {7, 2, kNone, {}, {}, false},
        {8, 4, Ferry::kIconFailure, {9, 10}, {}, false},
        {9, 2, kNone, {}, {}, false},
        {10, 2, kNone, {}, {}, false},
        {11, 6, kNone, {12, 13}, {FERRY_MSG_OPEN_READY}, false},
        {12, 2, kNone, {}, {}, false},
        {13, 2, kNone, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        FreshReply();
        OpenClientWindow();
        downloader.percent = 55;
        downloader.speed = 2048;
        downloader.totalSize = 9000;
        downloader.files[L"7打开工程"] = L"/dl/办公楼_7.kvx";
        reply->OnDownloadMessage(Text(DownloadMessage(L"7", L"打开工程")));
        ASSERT_EQ(grid.rows.size(), 1u);
        // A download enters the task list on its code 3; cases other than 3 and 5 start from there.
        if (c.reported != 3 && c.reported != 5) {
            downloader.Report(L"7打开工程", 3);
            reply->Refresh();
            ASSERT_NE(tasks.FindTask(Ferry::kKindDownload, L"7打开工程"), nullptr);
        }
        downloader.calls.clear();
        ClearReceived();
        downloader.Report(L"7打开工程", c.reported);
        reply->Refresh();
        reply->JoinWorkers();
        std::vector<int> written;
        for (const CString& call : downloader.Calls())
            if (call.Find(L"SetStatus") == 0)
                written.push_back(std::stoi(os::text::ToUtf8(call.Mid(call.ReverseFind(L' ') + 1))));
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(Codes(), c.sent);
        if (c.removed) {
            EXPECT_TRUE(grid.rows.empty());
            EXPECT_EQ(tasks.FindTask(Ferry::kKindDownload, L"7打开工程"), nullptr);
            EXPECT_EQ(downloader.Count(L"DeleteTask 7打开工程"), 1);
            continue;
        }
        ASSERT_EQ(grid.rows.size(), 1u);
        const FerryFakes::Row& row = grid.rows[0];
        EXPECT_EQ(row.record->Status, c.recordStatus);
        EXPECT_EQ(row.icon, c.icon);
        EXPECT_EQ(row.percent, c.reported == 1 || c.reported == 11 ? 55 : 0);
        EXPECT_EQ(row.size, c.reported == 2 ? 9000 : 0);
        if (c.reported == 3) {
            EXPECT_NE(tasks.FindTask(Ferry::kKindDownload, L"7打开工程"), nullptr);
            EXPECT_EQ(downloader.Count(L"StartTask 7打开工程"), 1);
            std::string file;
            os::ReadFile(folder + L"TavrelProjX.xml", file);
            EXPECT_NE(file.find("ProjKey=\"7\""), std::string::npos);
        }
        if (c.reported == 8) {
            EXPECT_EQ(downloader.Count(L"PauseTask 7打开工程"), 1);
        }
        if (c.reported == 11) {
            // The unpack flag clear: the report names the downloaded file.
            const auto ready = Payload<StDLOverParam>(0);
            EXPECT_EQ(ready.FilePath, L"/dl/办公楼_7.kvx");
            EXPECT_EQ(ready.ProjKey, L"7");
            EXPECT_EQ(ready.DLType, L"打开工程");
            reply->Refresh();
            EXPECT_TRUE(grid.rows.empty());
        }
    }
}

// Refused and repeated task messages.
TEST_F(ReplyTest, RefusedAndRepeatedTaskMessages)
{
    MakeReply();
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"传入参数有误!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING)
        .ExpectBox(L"传入参数有误!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING)
        .ExpectBox(L"已经存在一个相同的任务!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    reply->OnUploadMessage("not an archive");
    reply->OnDownloadMessage("22 serialization::archive");
    AddUpload(L"u1");
    AddUpload(L"u1");
    EXPECT_EQ(grid.rows.size(), 1u);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
    // The download again while every task starts: no second row.
    AddCreatedDownload(L"7");
    grid.Select(L"7打开工程");
    reply->PauseSelected();
    reply->OnDownloadMessage(Text(DownloadMessage(L"7", L"打开工程")));
    EXPECT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.FindId(L"7打开工程")->record->Status, 2);
    // A restart that fails deletes that task, and the new one goes on.
    grid.Select(L"7打开工程");
    reply->PauseSelected();
    downloader.startAnswer = false;
    reply->OnDownloadMessage(Text(DownloadMessage(L"7", L"打开工程")));
    EXPECT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.FindId(L"7打开工程")->record->Status, 2);  // the new record, waiting for code 3
    EXPECT_EQ(tasks.FindTask(Ferry::kKindDownload, L"7打开工程"), nullptr);
}

// Without a downloader a download is refused with a box; without a block uploader an upload does
// nothing (a line in the log).
TEST_F(ReplyTest, ASideWithoutItsManager)
{
    MakeReply(false, false);
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"下载功能不支持!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    reply->OnDownloadMessage(Text(DownloadMessage(L"7", L"打开工程")));
    AddUpload(L"u1");
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
    std::string log;
    os::ReadFile(folder + L"Ferry.log", log);
    EXPECT_FALSE(log.empty());
}

// The commands on the selected row, by the record's status: which do nothing.
TEST_F(ReplyTest, CommandsOnTheSelectedRowByStatus)
{
    const struct {
        int kind;
        int status;
        const wchar_t* command;
        bool acts;
    } cases[] = {
        {1, 2, L"start", false},  {1, 3, L"start", true},  {1, 5, L"start", false}, {1, 6, L"start", false},
        {1, 3, L"pause", false},  {1, 2, L"pause", true},  {1, 6, L"pause", false}, {1, 6, L"delete", false},
        {1, 2, L"delete", true},  {2, 2, L"start", false}, {2, 3, L"start", true},  {2, 4, L"start", true},
        {2, 6, L"start", false},  {2, 3, L"pause", false}, {2, 2, L"pause", true},  {2, 6, L"pause", false},
        {2, 6, L"delete", false}, {2, 4, L"delete", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(CString::Formatted(L"kind %d status %d %s", c.kind, c.status, c.command)));
        FreshReply();
        const CString id = c.kind == 1 ? CString(L"u1") : CString(L"7打开工程");
        if (c.kind == 1) AddUpload(L"u1");
        else AddCreatedDownload(L"7");
        grid.Select(id);
        grid.rows[0].record->Status = c.status;
        const size_t before = c.kind == 1 ? uploader.Calls().size() : downloader.Calls().size();
        const CString command = c.command;
        if (command == L"start") reply->StartSelected();
        if (command == L"pause") reply->PauseSelected();
        if (command == L"delete") reply->DeleteSelected();
        const size_t after = c.kind == 1 ? uploader.Calls().size() : downloader.Calls().size();
        EXPECT_EQ(after > before, c.acts);
    }
}

// Pausing an upload drops it from local processing (7005 with its proxy id and MD5); starting it
// again sends 7004 again. Unknown tasks are refused with their boxes.
TEST_F(ReplyTest, PauseAndStartOfAnUploadReportToTheClient)
{
    MakeReply();
    OpenClientWindow();
    AddUpload(L"u1");
    EXPECT_EQ(Codes(), std::vector<int>{FERRY_MSG_UPLOAD_EXTRACT});
    const auto extract = Payload<StULExtractProj>(0);
    EXPECT_EQ(extract.Password, L"pw");
    EXPECT_EQ(extract.ProxyID, 31);
    ClearReceived();
    grid.Select(L"u1");
    reply->PauseSelected();
    EXPECT_EQ(grid.rows[0].record->Status, 3);
    EXPECT_EQ(grid.rows[0].icon, Ferry::kIconPaused);
    EXPECT_TRUE(uploader.Called(L"SetFlag u1 0"));
    EXPECT_EQ(Codes(), std::vector<int>{FERRY_MSG_UPLOAD_PAUSED});
    const auto paused = Payload<StULProject>(0);
    EXPECT_EQ(paused.ProxyID, 31);
    EXPECT_EQ(paused.MD5, L"0123456789abcdef0123456789abcdef");
    ClearReceived();
    reply->StartSelected();
    EXPECT_EQ(grid.rows[0].record->Status, 2);
    EXPECT_EQ(grid.rows[0].icon, Ferry::kIconUpload);
    EXPECT_TRUE(uploader.Called(L"SetFlag u1 1"));
    EXPECT_EQ(Codes(), std::vector<int>{FERRY_MSG_UPLOAD_EXTRACT});

    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"启动失败!上传任务不存在!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING)
        .ExpectBox(L"暂停失败!上传任务不存在!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    uploader.known.erase(L"u1");
    grid.rows[0].record->Status = 3;
    reply->StartSelected();
    grid.rows[0].record->Status = 2;
    reply->PauseSelected();
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
}

// A download the downloader refuses to start or pause.
TEST_F(ReplyTest, RefusedDownloadCommands)
{
    MakeReply();
    AddCreatedDownload(L"7");
    grid.Select(L"7打开工程");
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"任务暂停失败!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING)
        .ExpectBox(L"任务启动失败!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    downloader.pauseAnswer = false;
    reply->PauseSelected();
    EXPECT_EQ(grid.rows[0].record->Status, 3);
    downloader.startAnswer = false;
    reply->StartSelected();
    EXPECT_EQ(grid.rows[0].record->Status, 3);
    EXPECT_EQ(grid.rows[0].icon, Ferry::kIconPaused);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
}

// Deleting an upload deletes its proxy project on the server first; when that fails the task, its
// row and its record stay.
TEST_F(ReplyTest, DeletingAnUploadGoesThroughTheServer)
{
    MakeReply();
    OpenClientWindow();
    AddUpload(L"u1");
    grid.Select(L"u1");
    serverDeleteAnswer = 0;
    {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"工程删除服务调用失败!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
        ClearReceived();
        reply->DeleteSelected();
        EXPECT_TRUE(prompter.AllAnswered());
    }
    EXPECT_EQ(grid.rows.size(), 1u);
    EXPECT_NE(tasks.FindTask(Ferry::kKindUpload, L"u1"), nullptr);
    EXPECT_FALSE(uploader.Called(L"RemoveTask u1"));
    EXPECT_TRUE(Codes().empty());
    serverDeleteAnswer = 1;
    reply->DeleteSelected();
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_EQ(tasks.FindTask(Ferry::kKindUpload, L"u1"), nullptr);
    EXPECT_TRUE(uploader.Called(L"RemoveTask u1"));
    EXPECT_EQ(Codes(), std::vector<int>{FERRY_MSG_UPLOAD_DELETED});
    EXPECT_EQ(deletedOnServer, (std::vector<CString>{L"u1", L"u1"}));
}

// The file service's delete, unreachable: its box, and the row stays.
TEST_F(ReplyTest, TheDeleteServiceDownKeepsTheRow)
{
    MakeReply();
    reply->GetUploadSide()->SetServerDelete(Ferry::RunServerDelete);
    StULInParam in = UploadMessage(L"u1");
    in.ServUrl = L"http://127.0.0.1:9/management";  // discard: nothing listens
    reply->OnUploadMessage(Text(in));
    grid.Select(L"u1");
    uikit::ScriptedPrompter prompter;
    reply->DeleteSelected();
    const std::vector<CString> shown = prompter.Shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), CString(L"box:提示:工程删除服务调用失败!")), shown.end());
    EXPECT_EQ(grid.rows.size(), 1u);
    EXPECT_FALSE(uploader.Called(L"RemoveTask u1"));
}

// 7009 and 7010: every task of the kind goes, uploads through the server delete.
TEST_F(ReplyTest, ClearingAKindRemovesEveryTaskOfIt)
{
    MakeReply();
    AddUpload(L"u1");
    AddCreatedDownload(L"7");
    AddUpload(L"u2");
    AddCreatedDownload(L"8");
    reply->ClearKind(Ferry::kKindDownload);
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(downloader.Count(L"DeleteTask 7打开工程") + downloader.Count(L"DeleteTask 8打开工程"), 2);
    EXPECT_EQ(tasks.FindTask(Ferry::kKindDownload, L"8打开工程"), nullptr);
    reply->ClearKind(Ferry::kKindUpload);
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_EQ(deletedOnServer, (std::vector<CString>{L"u2", L"u1"}));
}

// "tozj" completes and is removed without a 7002.
TEST_F(ReplyTest, AnUploadOfTozjIsNotReported)
{
    MakeReply();
    OpenClientWindow();
    StULInParam in = UploadMessage(L"u1");
    in.ProjType = L"tozj";
    reply->OnUploadMessage(Text(in));
    ClearReceived();
    uploader.Report(L"u1", NORQ_BLOCKUPL::UPL_STATUS_COMPLETE);
    reply->Refresh();
    reply->JoinWorkers();
    EXPECT_EQ(uploader.GetStatus(L"u1"), Ferry::UPL_REPORTED);
    reply->Refresh();
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_TRUE(Codes().empty());
}

// Ferry never finishes before it has shown a task, and finishes once the last row is gone.
TEST_F(ReplyTest, AllFinishedAfterTheLastRowOfANonEmptyList)
{
    MakeReply();
    EXPECT_FALSE(reply->AllFinished());
    EXPECT_FALSE(reply->AllFinished());
    AddUpload(L"u1");
    EXPECT_FALSE(reply->AllFinished());
    uploader.Report(L"u1", Ferry::UPL_REPORTED);
    reply->Refresh();
    EXPECT_TRUE(reply->AllFinished());
}

// No window takes a report: the local record files of the task's folder get it (an upload of client
// type exactly "qx" in LocalProj.xml, a cost 3D download in Proj3DInfo.xml).
TEST_F(ReplyTest, WithoutAClientWindowTheRecordFilesGetTheReport)
{
    os::ModuleHandle store = os::LoadModule(L"LocalStore.dll");
    ASSERT_NE(store, nullptr) << os::text::ToUtf8(os::LastModuleError());
    MakeReply(true, true, store);
    LOCAL_FILE::ILocalFileGrp* files = reply->LocalFiles();
    ASSERT_NE(files, nullptr);
    const CString data = folder + L"data/";
    ASSERT_TRUE(os::CreateDirectory(data));

    Ferry::UpProjXUnit upload;
    upload.Kind = Ferry::kKindUpload;
    upload.ProjName = L"教学楼";
    upload.GUID = L"G1";
    upload.MD5 = L"M1";
    upload.FilePath = L"/p/教学楼.kvx";
    upload.LocalPath = folder + L"data";  // without the trailing separator
    UploadedProjInfo result;
    result.projId = 501;
    result.deptId = 4;
    EXPECT_TRUE(reply->ReportCompletion(L"QX", &upload, &result));  // not exactly "qx": nothing
    std::vector<LOCAL_FILE::StLocalProj> projects;
    files->GetProjFile()->Load(data, projects);
    EXPECT_TRUE(projects.empty());
    EXPECT_TRUE(reply->ReportCompletion(L"qx", &upload, &result));
    ASSERT_TRUE(files->GetProjFile()->Load(data, projects));
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].ProjID, 501);
    EXPECT_EQ(projects[0].DeptID, 4);
    EXPECT_EQ(projects[0].ProjName, L"教学楼");
    EXPECT_EQ(projects[0].ProjGUID, L"G1");
    EXPECT_EQ(projects[0].ProjMD5, L"M1");
    EXPECT_EQ(projects[0].LocalPath, L"/p/教学楼.kvx");
    EXPECT_FALSE(reply->ReportCompletion(L"qx", &upload, nullptr));

    Ferry::DownProjXUnit cost3D;
    cost3D.Kind = Ferry::kKindDownload;
    cost3D.DLType = L"造价三维";
    cost3D.ProjKey = L"KEY-9";
    cost3D.FilePath = L"/dl/KEY-9.qvzj_info";
    cost3D.LocalPath = data;
    EXPECT_TRUE(reply->ReportCompletion(L"fq", &cost3D, nullptr));
    std::vector<LOCAL_FILE::StZJHoops> infos;
    ASSERT_TRUE(files->GetZJHoops()->Load(data, infos));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].ProjKey, L"KEY-9");
    EXPECT_EQ(infos[0].InfoDir, L"/dl/KEY-9.qvzj_info");
    files->GetProjFile()->Load(data, projects);
    EXPECT_EQ(projects.size(), 1u);  // the cost 3D record only
    EXPECT_FALSE(reply->ReportCompletion(L"qx", nullptr, nullptr));
    reply.reset();
    os::FreeModule(store);
}

// A finished download with the unpack flag: a broken package gives both boxes and no report, and
// the task still goes at the next refresh; a cost 3D package that no client window takes is
// recorded in Proj3DInfo.xml of the task's folder with the unpacked folder.
TEST_F(ReplyTest, FinishingUnpacksAndReports)
{
    os::ModuleHandle store = os::LoadModule(L"LocalStore.dll");
    ASSERT_NE(store, nullptr);
    MakeReply(true, true, store);
    ASSERT_TRUE(os::CreateDirectory(folder + L"dl"));
    ASSERT_TRUE(os::CreateDirectory(folder + L"data"));
    const struct {
        const wchar_t* key;
        const wchar_t* kind;
        const wchar_t* type;
        bool good;
    } cases[] = {{L"7", L"打开工程", L"土建预算", false}, {L"K9", L"造价三维", L"造价工程", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.key));
        const CString id = CString(c.key) + c.kind;
        const CString package = folder + L"dl/" + c.key + L".zip";
        if (c.good) ASSERT_TRUE(TestKit::WriteZip(os::text::ToUtf8(package), {{"project.ys", "cost 3D"}}));
        else ASSERT_TRUE(os::WriteFile(package, "PK not a zip"));
        downloader.files[id] = package;
        StDLInParam in = DownloadMessage(c.key, c.kind);
        in.ProjType = c.type;
        in.Unpack = true;
        in.LocalPath = folder + L"data/";
        reply->OnDownloadMessage(Text(in));
        downloader.Report(id, JWN_APPCLIENT::QVDL_STATUS_CREATED);
        reply->Refresh();
        uikit::ScriptedPrompter prompter;
        if (!c.good)
            prompter.ExpectBox(L"解压失败!工程文件可能已经损坏!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING)
                .ExpectBox(L"解压失败", uikit::IDOK, uikit::MB_OK);
        downloader.Report(id, JWN_APPCLIENT::QVDL_STATUS_FINISHED);
        reply->Refresh();
        reply->JoinWorkers();
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(prompter.Failures().empty());
        EXPECT_EQ(downloader.GetStatus(id), Ferry::QVDL_FINISHED_HERE);
        reply->Refresh();
        EXPECT_EQ(grid.FindId(id), nullptr);
        std::vector<LOCAL_FILE::StZJHoops> infos;
        reply->LocalFiles()->GetZJHoops()->Load(folder + L"data/", infos);
        if (c.good) {
            ASSERT_EQ(infos.size(), 1u);
            EXPECT_EQ(infos[0].ProjKey, L"K9");
            EXPECT_EQ(infos[0].InfoDir, package + L"_info");
            EXPECT_TRUE(os::PathExists(package + L"_info/project.ys"));
        } else {
            EXPECT_TRUE(infos.empty());
            EXPECT_TRUE(os::PathExists(package));
        }
    }
    reply.reset();
    os::FreeModule(store);
}

// The reply object over the window's grid: rows carry their records, cells follow the statuses.
TEST_F(ReplyTest, TheReplyDrivesTheWindowsGrid)
{
    ASSERT_TRUE(
        os::WriteFile(folder + L"ClientUI.xml",
                      "<ClientUI Version=\"3\"><ProjX><Col Code=\"INDEX\"/><Col Code=\"STATUS\"/>"
                      "<Col Code=\"PROJNAME\"/><Col Code=\"PROGRESS\"/><Col Code=\"SPEED\"/><Col Code=\"SIZE\"/>"
                      "</ProjX></ClientUI>"));
    Ferry::CMyGridCtrl window;
    window.SetColumnFile(folder + L"ClientUI.xml");
    ASSERT_TRUE(window.SetupColumns());
    MakeReply(true, true, nullptr, &window);
    auto label = [&](const wchar_t* code) {
        return window.GetRow(0)->GetItem(window.Columns().FindColumn(code))->GetLabel();
    };
    auto icon = [&] {
        return dynamic_cast<Ferry::CIconGridItem*>(window.GetRow(0)->GetItem(window.Columns().FindColumn(L"STATUS")))
            ->GetImageIndex();
    };
    AddUpload(L"u1");
    ASSERT_EQ(window.GetRowCount(), 1);
    EXPECT_EQ(label(L"PROJNAME"), L"教学楼");
    EXPECT_EQ(icon(), Ferry::kIconUpload);
    uploader.totalSize = 3 * 1048576;
    uploader.Report(L"u1", NORQ_BLOCKUPL::UPL_STATUS_STARTED);
    reply->Refresh();
    EXPECT_EQ(label(L"SIZE"), L"3.00 MB");
    uploader.percent = 25;
    uploader.speed = 2048;
    uploader.Report(L"u1", NORQ_BLOCKUPL::UPL_STATUS_UPLOADING);
    reply->Refresh();
    EXPECT_EQ(label(L"PROGRESS"), L"25%");
    EXPECT_EQ(label(L"SPEED"), L"2.00 KB/S");
    uploader.Report(L"u1", NORQ_BLOCKUPL::UPL_STATUS_FAILED);
    reply->Refresh();
    EXPECT_EQ(icon(), Ferry::kIconPaused);
    EXPECT_EQ(label(L"SPEED"), L"");
    window.ClickCell(0, 2);
    reply->StartSelected();
    EXPECT_EQ(icon(), Ferry::kIconUpload);
    EXPECT_FALSE(reply->AllFinished());
    uploader.Report(L"u1", Ferry::UPL_REPORTED);
    reply->Refresh();
    EXPECT_EQ(window.GetRowCount(), 0);
    EXPECT_TRUE(reply->AllFinished());
}

// A repeated download restarts the stopped tasks, but not one being unpacked or reported: its
// transfer is over.
TEST_F(ReplyTest, RestartingLeavesFinishedTransfersAlone)
{
    MakeReply();
    AddCreatedDownload(L"7");
    AddUpload(L"u1");
    AddCreatedDownload(L"8");
    grid.FindId(L"7打开工程")->record->Status = Ferry::kStatusUnpacking;
    grid.FindId(L"u1")->record->Status = Ferry::kUpReporting;
    grid.FindId(L"8打开工程")->record->Status = Ferry::kStatusIdle;
    const int starts7 = downloader.Count(L"StartTask 7打开工程");
    const int starts8 = downloader.Count(L"StartTask 8打开工程");
    reply->OnDownloadMessage(Text(DownloadMessage(L"8", L"打开工程")));
    EXPECT_EQ(downloader.Count(L"StartTask 7打开工程"), starts7);
    EXPECT_EQ(downloader.Count(L"StartTask 8打开工程"), starts8 + 1);
    EXPECT_FALSE(uploader.Called(L"SetFlag u1 1"));
    EXPECT_EQ(grid.FindId(L"7打开工程")->record->Status, Ferry::kStatusUnpacking);
    EXPECT_EQ(grid.FindId(L"u1")->record->Status, Ferry::kUpReporting);
    EXPECT_EQ(grid.rows.size(), 3u);
}

// A repeated download (the hand-off after a restart, and every one after it) starts again only the
// uploads that stopped: one running or waiting to reconnect is still queued in the sender, and the
// client, which has it in local processing already, hears of it once.
TEST_F(ReplyTest, ARepeatedDownloadRestartsOnlyStoppedUploads)
{
    const struct {
        const char* name;
        int report;  // what the sender reports before the repeated download, -1 nothing
        int status;  // the upload's record status then
        bool restarted;
    } cases[] = {
        {"stopped by a failure", NORQ_BLOCKUPL::UPL_STATUS_FAILED, Ferry::kStatusIdle, true},
        {"running", -1, Ferry::kUpRunning, false},
        {"waiting to reconnect", NORQ_BLOCKUPL::UPL_STATUS_RECONNECT, Ferry::kUpReconnecting, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshReply();
        OpenClientWindow();
        AddUpload(L"u1");
        AddCreatedDownload(L"8");
        if (c.report >= 0) {
            uploader.Report(L"u1", c.report);
            reply->Refresh();
        }
        ASSERT_EQ(grid.FindId(L"u1")->record->Status, c.status);
        grid.FindId(L"8打开工程")->record->Status = Ferry::kStatusIdle;
        ClearReceived();
        for (int handOff = 0; handOff < 2; ++handOff)
            reply->OnDownloadMessage(Text(DownloadMessage(L"8", L"打开工程")));
        const std::vector<int> codes = Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), FERRY_MSG_UPLOAD_EXTRACT), c.restarted ? 1 : 0);
        EXPECT_EQ(uploader.Count(L"SetFlag u1 1"), c.restarted ? 1 : 0);
        EXPECT_EQ(grid.FindId(L"u1")->record->Status, c.restarted ? Ferry::kUpRunning : c.status);
    }
}
