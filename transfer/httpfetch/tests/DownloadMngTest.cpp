// The downloader over an engine the test drives: the local names, the display statuses the engine
// states give, progress and speed, the slots, the restore rules and the refusals.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>

#include "DownloadMng.h"
#include "FakeEngine.h"
#include "TestKit/TempFolder.h"
#include "TestText.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

using namespace JWN_APPCLIENT;
using httpfetch::CDownloadMng;
using httpfetch_test::FakeEngine;
using httpfetch_test::FakeTask;

class DownloadMngTest : public ::testing::Test {
protected:
    DownloadMngTest() : m_folder("httpfetch-mng"), m_dlPath(os::text::FromUtf8(m_folder.Path() + "/")) {}

    // A 3-D file download (no download notices), named by its id.
    Ferry::DownProjXUnit Record(const CString& id, const CString& dlType = L"算量三维") const
    {
        Ferry::DownProjXUnit rec;
        rec.TaskID = id;
        rec.ProjName = L"P" + id;
        rec.ProjKey = L"7";
        rec.ProjType = L"土建预算";
        rec.DLType = dlType;
        rec.DLPath = m_dlPath;
        rec.Unpack = true;
        return rec;
    }
    CString FileOf(const Ferry::DownProjXUnit& rec) const
    {
        CString path;
        CDownloadMng(nullptr, 4).GetLocalFilePath(const_cast<Ferry::DownProjXUnit*>(&rec), path);
        return path;
    }
    void PutFile(const Ferry::DownProjXUnit& rec, const std::string& bytes = "bytes") const
    {
        ASSERT_TRUE(os::WriteFile(FileOf(rec), bytes));
    }
    // Restores the records, as the transfer manager does after a restart.
    static void Restore(CDownloadMng& mng, std::list<Ferry::DownProjXUnit> records,
                        std::map<CString, CString> names = {})
    {
        std::list<Ferry::DownProjXUnit*> list;
        for (auto& r : records) list.push_back(&r);
        list.push_back(nullptr);
        mng.AddTasks(list, names);
    }
    static void Start(CDownloadMng& mng, const CString& id)
    {
        ASSERT_TRUE(mng.StartTask(id));
        mng.WaitIdle();
    }

    TestKit::TempFolder m_folder;
    CString m_dlPath;
    FakeEngine m_engine;
};

TEST_F(DownloadMngTest, LocalNamesStayInTheDownloadFolder)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* key;
        bool unpack;
        const wchar_t* projType;
        const wchar_t* dlType;
        const wchar_t* file;
    };
    const Case cases[] = {
        {L"A", L"7", true, L"钢筋预算", L"打开工程", L"A_7.kvx"},
        {L"A", L"7", false, L"钢筋预算", L"打开工程", L"A.kvx"},
        {L"A", L"7", false, L"土建预算", L"查看报表", L"A.kvx"},
        {L"A", L"7", false, L"安装预算", L"打开工程", L"A.kvx"},
        {L"A", L"7", true, L"造价工程", L"打开工程", L"A_7.qvzj"},
        {L"A", L"7", false, L"造价工程", L"算量三维", L"A.qvzj"},
        {L"A", L"7", false, L"土建预算", L"算量三维", L"A.hsf"},
        {L"A", L"UP-1", true, L"其他", L"造价三维", L"A_UP-1"},
        {L"楼/一层\\二", L"7", false, L"土建预算", L"打开工程", L"楼_一层_二.kvx"},
        {L"a:b*c?d\"e<f>g|h\ti", L"7", false, L"土建预算", L"打开工程", L"a_b_c_d_e_f_g_h_i.kvx"},
        {L"A", L"../../etc", true, L"土建预算", L"打开工程", L"A_.._.._etc.kvx"},
        {L"..", L"7", false, L"其他", L"打开工程", L"__"},
        {L".", L"7", false, L"其他", L"打开工程", L"_"},
        {L"", L"7", false, L"其他", L"打开工程", L"_"},
        {L"/", L"7", false, L"其他", L"打开工程", L"_"},
    };
    CDownloadMng mng(nullptr, 4);  // needs no engine
    for (const Case& c : cases) {
        SCOPED_TRACE(U(c.name) + " " + U(c.key));
        Ferry::DownProjXUnit rec = Record(L"x");
        rec.ProjName = c.name;
        rec.ProjKey = c.key;
        rec.Unpack = c.unpack;
        rec.ProjType = c.projType;
        rec.DLType = c.dlType;
        CString path;
        EXPECT_FALSE(mng.GetLocalFilePath(&rec, path));
        EXPECT_EQ(U(path), U(m_dlPath + c.file));
        EXPECT_EQ(U(os::FolderOf(path)), U(m_dlPath));
        ASSERT_TRUE(os::WriteFile(path, "x"));
        EXPECT_TRUE(mng.GetLocalFilePath(&rec, path));
        os::DeleteFile(path);
    }
    CString none;
    EXPECT_FALSE(mng.GetLocalFilePath(nullptr, none));
}

// The display status UpdateStatus derives, step by step, from the engine task's state.
TEST_F(DownloadMngTest, EngineStatesGiveTheDisplayStatuses)
{
    struct Step {
        int engineState;
        long long total;
        bool file;
        int status;
        int state;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const int run = P2SP_DL::P2SP_STATE_DOWNLOADING, fin = P2SP_DL::P2SP_STATE_FINISHED,
              stop = P2SP_DL::P2SP_STATE_STOPPED;
    const Case cases[] = {
        {"size unknown, then known, then running, then finished",
         {{run, 0, false, 0, 2},
          {run, 100, false, 2, 2},
          {run, 100, false, 1, 2},
          {run, 100, false, 1, 2},
          {fin, 100, true, 11, 4},
          {run, 100, true, 11, 4}}},
        {"finished before any report: 2 once, then 11", {{fin, 100, true, 2, 2}, {fin, 100, true, 11, 4}}},
        {"finished without the file", {{run, 100, false, 2, 2}, {fin, 100, false, 8, 2}, {fin, 100, true, 8, 2}}},
        {"failed", {{P2SP_DL::P2SP_STATE_FAILED, 100, false, 8, 2}, {run, 100, false, 8, 2}}},
        {"copy failed", {{P2SP_DL::P2SP_STATE_COPY_FAILED, 100, true, 8, 2}}},
        {"share failed", {{P2SP_DL::P2SP_STATE_SHARE_FAILED, 100, true, 8, 2}}},
        {"not initialised", {{P2SP_DL::P2SP_STATE_NOT_INITIALISED, 0, false, 8, 2}}},
        {"stopped and unknown states change nothing",
         {{stop, 100, false, 0, 2}, {42, 100, false, 0, 2}, {run, 100, false, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEngine engine;
        FakeTask& task = engine.Add(L"t");
        CDownloadMng mng(&engine, 4);
        const Ferry::DownProjXUnit rec = Record(L"t");
        Restore(mng, {rec});
        EXPECT_EQ(mng.GetStatus(L"t"), 0);
        Start(mng, L"t");
        EXPECT_EQ(task.starts, 1);
        for (const Step& s : c.steps) {
            task.state = s.engineState;
            task.total = s.total;
            if (s.file) PutFile(rec);
            mng.UpdateStatus(L"t");
            EXPECT_EQ(mng.GetStatus(L"t"), s.status) << "engine state " << s.engineState;
            EXPECT_EQ(mng.GetState(L"t"), s.state) << "engine state " << s.engineState;
        }
        os::DeleteFile(FileOf(rec));
    }
}

TEST_F(DownloadMngTest, PercentAndSpeed)
{
    FakeTask& big = m_engine.Add(L"big");
    FakeTask& project = m_engine.Add(L"proj");
    FakeTask& model = m_engine.Add(L"model");
    FakeTask& cost = m_engine.Add(L"cost");
    CDownloadMng mng(&m_engine, 4);
    Ferry::DownProjXUnit costRec = Record(L"cost", L"打开工程");
    costRec.ProjType = L"造价工程";
    Restore(mng, {Record(L"big"), Record(L"proj", L"打开工程"), Record(L"model"), costRec});

    // Sizes past 2 GiB, and a product past 32 bits.
    big.total = 3LL << 30;
    big.done = (5LL << 30) / 2;
    EXPECT_EQ(mng.GetPercent(L"big"), 83);
    big.total = 0;
    EXPECT_EQ(mng.GetPercent(L"big"), 0);
    big.total = 100;
    big.done = 0;
    // Not downloading (status 0): each query gives the bytes since the last one.
    big.done = 300;
    EXPECT_EQ(mng.GetSpeed(L"big"), 300);
    big.done = 400;
    EXPECT_EQ(mng.GetSpeed(L"big"), 100);
    // Downloading (status 1): the mean of the queries since.
    int downloading = QVDL_STATUS_DOWNLOADING;
    mng.SetStatus(L"big", downloading);
    big.total = 10000;
    big.done = 500;
    EXPECT_EQ(mng.GetSpeed(L"big"), 100);
    big.done = 800;
    EXPECT_EQ(mng.GetSpeed(L"big"), 200);
    big.done = 3LL << 30;
    big.total = 4LL << 30;
    EXPECT_EQ(mng.GetSpeed(L"big"), static_cast<int>((100 + 300 + (3LL << 30) - 800) / 3));

    // A finished project file has no speed; a finished 3-D file its last delta; a cost project's too.
    project.total = project.done = 1000;
    EXPECT_EQ(mng.GetSpeed(L"proj"), -1);
    model.total = model.done = 1000;
    EXPECT_EQ(mng.GetSpeed(L"model"), 1000);
    EXPECT_EQ(mng.GetSpeed(L"model"), 0);
    cost.total = cost.done = 1000;
    EXPECT_EQ(mng.GetSpeed(L"cost"), 1000);

    EXPECT_EQ(mng.GetPercent(L"none"), 0);
    EXPECT_EQ(mng.GetSpeed(L"none"), 0);
}

TEST_F(DownloadMngTest, OneSlotIsFreedWhenTheRunningDownloadEnds)
{
    struct Case {
        const char* name;
        std::function<void(CDownloadMng&, FakeTask&, const Ferry::DownProjXUnit&)> end;
    };
    const Case cases[] = {
        {"finished",
         [this](CDownloadMng& mng, FakeTask& first, const Ferry::DownProjXUnit& rec) {
             first.state = P2SP_DL::P2SP_STATE_FINISHED;
             first.total = first.done = 10;
             PutFile(rec);
             mng.UpdateStatus(L"a");  // 2
             mng.UpdateStatus(L"a");  // 11: the slot is free
             EXPECT_EQ(mng.GetState(L"a"), QVDL_FINISHED);
         }},
        {"paused",
         [](CDownloadMng& mng, FakeTask& first, const Ferry::DownProjXUnit&) {
             ASSERT_TRUE(mng.PauseTask(L"a"));
             mng.WaitIdle();
             EXPECT_EQ(first.stops, 1);
             EXPECT_EQ(mng.GetState(L"a"), QVDL_STOPPED);
             EXPECT_EQ(mng.GetStatus(L"a"), QVDL_STATUS_STOPPED);
         }},
        {"deleted",
         [](CDownloadMng& mng, FakeTask&, const Ferry::DownProjXUnit&) {
             ASSERT_TRUE(mng.DeleteTask(L"a"));
             mng.WaitIdle();
             EXPECT_EQ(mng.GetState(L"a"), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEngine engine;
        FakeTask& first = engine.Add(L"a");
        FakeTask& second = engine.Add(L"b");
        CDownloadMng mng(&engine, 1);
        const Ferry::DownProjXUnit a = Record(L"a");
        Restore(mng, {a, Record(L"b")});
        Start(mng, L"a");
        Start(mng, L"b");
        EXPECT_EQ(mng.GetState(L"a"), QVDL_RUNNING);
        EXPECT_EQ(mng.GetState(L"b"), QVDL_WAITING);
        EXPECT_EQ(second.starts, 0);
        c.end(mng, first, a);
        EXPECT_EQ(mng.GetState(L"b"), QVDL_RUNNING);
        EXPECT_EQ(second.starts, 1);
        os::DeleteFile(FileOf(a));
    }
}

TEST_F(DownloadMngTest, FinishedRecordsPauseAsNothingAndStopAll)
{
    FakeTask& task = m_engine.Add(L"a");
    CDownloadMng mng(&m_engine, 4);
    const Ferry::DownProjXUnit rec = Record(L"a");
    Restore(mng, {rec});
    Start(mng, L"a");
    task.state = P2SP_DL::P2SP_STATE_FINISHED;
    PutFile(rec);
    mng.UpdateStatus(L"a");
    mng.UpdateStatus(L"a");
    ASSERT_EQ(mng.GetState(L"a"), QVDL_FINISHED);
    ASSERT_TRUE(mng.PauseTask(L"a"));
    mng.WaitIdle();
    EXPECT_EQ(mng.GetState(L"a"), QVDL_FINISHED);
    EXPECT_EQ(mng.GetStatus(L"a"), QVDL_STATUS_FINISHED);
    EXPECT_EQ(task.stops, 0);
    EXPECT_TRUE(mng.StopAll());
    EXPECT_EQ(mng.GetState(L"a"), QVDL_STOPPED);
    EXPECT_EQ(mng.GetStatus(L"a"), QVDL_STATUS_STOPPED);
    EXPECT_EQ(task.stops, 1);
    // The transfer manager's own codes stay until the downloader changes them.
    int own = 6;
    mng.SetStatus(L"a", own);
    EXPECT_EQ(mng.GetStatus(L"a"), 6);
}

TEST_F(DownloadMngTest, RestoreKeepsWhatTheEngineOrTheDiskHolds)
{
    m_engine.Add(L"engine");
    CDownloadMng mng(&m_engine, 4);
    const Ferry::DownProjXUnit onDisk = Record(L"disk");
    PutFile(onDisk, "12345");
    Ferry::DownProjXUnit renamed = Record(L"renamed");
    ASSERT_TRUE(os::WriteFile(m_dlPath + L"saved.kvx", "abc"));
    Restore(mng, {Record(L"engine"), onDisk, Record(L"gone"), renamed}, {{L"renamed", L"saved.kvx"}, {L"gone", L"x"}});

    std::map<CString, CString> names{{L"stale", L"y"}};
    mng.GetTasks(names);
    EXPECT_EQ(names, (std::map<CString, CString>{
                         {L"disk", L"Pdisk_7.hsf"}, {L"engine", L"Pengine_7.hsf"}, {L"renamed", L"saved.kvx"}}));
    for (const wchar_t* id : {L"engine", L"disk", L"renamed"}) {
        EXPECT_EQ(mng.GetState(id), QVDL_STOPPED) << U(id);
        EXPECT_EQ(mng.GetStatus(id), QVDL_STATUS_NONE) << U(id);
    }
    EXPECT_EQ(mng.GetTotalSize(L"disk"), 5);
    EXPECT_EQ(mng.GetPercent(L"disk"), 100);
    EXPECT_EQ(mng.GetSpeed(L"disk"), -1);
    CString path;
    mng.GetTaskFilePath(path, L"renamed");
    EXPECT_EQ(U(path), U(m_dlPath + L"saved.kvx"));
    mng.GetTaskFilePath(path, L"gone");
    EXPECT_TRUE(path.IsEmpty());

    // Without an engine task, a start finds the file there and finishes at once.
    Start(mng, L"disk");
    EXPECT_EQ(mng.GetState(L"disk"), QVDL_FINISHED);
    EXPECT_EQ(mng.GetStatus(L"disk"), QVDL_STATUS_FINISHED);
    // Its file gone, a start holds a slot until paused.
    os::DeleteFile(m_dlPath + L"saved.kvx");
    Start(mng, L"renamed");
    EXPECT_EQ(mng.GetState(L"renamed"), QVDL_RUNNING);
    EXPECT_EQ(mng.GetTotalSize(L"renamed"), 0);
}

TEST_F(DownloadMngTest, RefusalsChangeNothing)
{
    FakeTask& task = m_engine.Add(L"known-to-the-engine");
    CDownloadMng mng(&m_engine, 4);
    EXPECT_FALSE(mng.DeleteTask(L"known-to-the-engine"));
    EXPECT_FALSE(mng.StartTask(L"none"));
    EXPECT_FALSE(mng.PauseTask(L"none"));
    mng.WaitIdle();
    EXPECT_TRUE(m_engine.deleted.empty());
    EXPECT_EQ(task.stops, 0);
    EXPECT_FALSE(mng.AddTask(nullptr));

    CDownloadMng none(nullptr, 4);
    Ferry::DownProjXUnit rec = Record(L"a");
    PutFile(rec);
    EXPECT_FALSE(none.AddTask(&rec));
    Restore(none, {rec});
    std::map<CString, CString> names;
    none.GetTasks(names);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(none.DeleteTask(L"a"));
}

TEST_F(DownloadMngTest, RunningDownloadsFromTheSettings)
{
    const CString ini = m_dlPath + L"setting.ini";
    struct Case {
        const char* file;
        int max;
    };
    const Case cases[] = {
        {nullptr, 4},
        {"[download]\n", 4},
        {"[download]\nmaxdownnum=0\n", 4},
        {"[download]\nmaxdownnum=abc\n", 4},
        {"[download]\nmaxdownnum=1\n", 1},
        {"[download]\nmaxdownnum=7x\n", 7},
        {"[download]\nmaxdownnum=-1\n", -1},
        {"[upload]\nmaxdownnum=2\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        os::DeleteFile(ini);
        if (c.file) {
            ASSERT_TRUE(os::WriteFile(ini, c.file));
        }
        EXPECT_EQ(httpfetch::ReadMaxDownNum(ini), c.max);
    }
    // No limit: every waiting download starts.
    CDownloadMng mng(&m_engine, -1);
    std::list<Ferry::DownProjXUnit> records;
    for (const wchar_t* id : {L"a", L"b", L"c", L"d", L"e"}) {
        m_engine.Add(id);
        records.push_back(Record(id));
    }
    Restore(mng, records);
    for (const auto& r : records) Start(mng, r.TaskID);
    for (const auto& r : records) EXPECT_EQ(mng.GetState(r.TaskID), QVDL_RUNNING) << U(r.TaskID);
}

// A kind the downloader does not know is told without asking any service; the record stays with
// status 5.
TEST_F(DownloadMngTest, AnUnknownKindIsAFailedCreation)
{
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"下载服务调用失败！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    CDownloadMng mng(&m_engine, 4);
    Ferry::DownProjXUnit rec = Record(L"odd", L"其他");
    ASSERT_TRUE(mng.AddTask(&rec));
    rec.TaskID = L"changed";  // the downloader took its copy
    mng.WaitIdle();
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_EQ(mng.GetState(L"odd"), QVDL_ADDED);
    EXPECT_EQ(mng.GetStatus(L"odd"), QVDL_STATUS_CREATE_FAILED);
    EXPECT_EQ(mng.GetState(L"changed"), 0);
}

}  // namespace
