/*
 * Runs an import's commit from the written tables to the server's answer, with the upload and
 * announcing services replaced by recording doubles. CommitScene points the shared environment at
 * those doubles. A test then calls PrepareImport on the one shared serializer, has tables written
 * and calls CommitImport. A successful commit takes an upload id, sends the package under it,
 * polls until the upload is done and announces the stored file's id. The doubles' counters show
 * how far a commit got, and the scene's log names the step that stopped it.
 */
#include <gtest/gtest.h>

#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"
#include "IntakeStandIns.h"
#include "TestKit/ReadOnlyFolder.h"
#include "os/Files.h"

using namespace intake;
using intake_test::IntakeScene;

namespace {

// An upload that runs through the states the test gives, one per question.
struct ScriptedUpload : Doc_Upload::IDocUpload {
    // Played in order, one pair per question, and the last pair repeats once the list is used up.
    // An empty list makes GetProgress fail.
    std::vector<std::pair<int, int>> steps;  // (state, bytes sent)
    // Counts the questions asked, so it may run past the end of steps; GetProgress clamps it when
    // reading.
    std::size_t at = 0;
    int starts = 0;
    Doc_Upload::DocUploadRequest request;
    CString key;
    bool resultOk = true;

    void StartUpload(const CString& k, const Doc_Upload::DocUploadRequest& r, int) override
    {
        ++starts;
        key = k;
        request = r;
    }
    bool GetProgress(const CString&, int& status, int& offset) override
    {
        if (steps.empty()) return false;
        // The empty list has already returned, so size() - 1 cannot wrap round. With three steps,
        // successive questions read entries 0, 1, 2, 2 and so on.
        const auto& s = steps[std::min(at, steps.size() - 1)];
        ++at;
        status = s.first;
        offset = s.second;
        return true;
    }
    bool GetStatusText(const CString&, CString&) override { return false; }
    bool GetResult(const CString&, int& total, CString& md5, CString& id) override
    {
        total = 0;
        md5.Empty();
        // The id is filled in even when resultOk is false, so a caller has to go by the return
        // value and not by the id.
        id = L"STORED-1";
        return resultOk;
    }
    bool GetUploadInfo(const CString&, CString&, std::vector<Doc_Upload::UploadInfoEntry>&) override { return false; }
};

// Keeps the arguments of the last StartInverseCompute and answers with `answer`. The other two
// calls record nothing, so `calls` counts announcements alone.
struct RecordingAnnounce : TKVX_WebServ::IExtractImport {
    int calls = 0;
    TKVX_WebServ::ExtractConnInfo info;
    CString dataType, fileId;
    std::vector<TKVX_WebServ::ExtractParam> params;
    bool answer = true;

    int ImportExtractData(const TKVX_WebServ::ExtractConnInfo&, const TKVX_WebServ::ExtractImportParam&,
                          const std::vector<TKVX_WebServ::BlockCheckCode>&,
                          const std::vector<TKVX_WebServ::DimCheckCode>&, bool*) override
    {
        return 0;
    }
    int StartInverseCompute(const TKVX_WebServ::ExtractConnInfo& i, const CString& type, const CString& file,
                            const std::vector<TKVX_WebServ::ExtractParam>& p, bool* result) override
    {
        ++calls;
        info = i;
        dataType = type;
        fileId = file;
        params = p;
        *result = answer;
        // Stays 1 for a refusal too: the refusal reaches the caller through *result alone, which
        // is what the "server says no" case relies on.
        return 1;
    }
    bool LoadBVCompnameUpgrade(const TKVX_WebServ::ExtractConnInfo&, int, const CString&, const CString&) override
    {
        return false;
    }
};

// A scene in which the commit succeeds, so that a test needs to break just one thing. The hooks
// capture `this` and hand out addresses of members, so the scene has to outlive every call made
// through the environment.
struct CommitScene : IntakeScene {
    ScriptedUpload upload;
    RecordingAnnounce announce;
    int waits = 0;
    std::vector<int> waitedMs;
    int releases = 0;

    CommitScene()
    {
        IntakeEnv& env = GetIntakeEnv();
        // The commit goes on with a space of -1 and a return of 1. The id given here comes back as
        // the upload's key and as the request's uuid.
        env.usableSpace = [](std::int64_t, std::int64_t& space, CString& id) {
            space = -1;
            id = L"UPLOAD-ID";
            return 1;
        };
        env.mongoUrl = [](CString& url) {
            url = L"http://127.0.0.1:1/doc";
            return true;
        };
        env.extractUrl = [](CString& url) {
            url = L"http://127.0.0.1:1/data";
            return true;
        };
        env.userName = [] { return CString(L"admin"); };
        env.password = [] { return CString(L"digest"); };
        env.enterpriseId = [] { return CString(L"1001"); };
        env.docUpload = [this] { return &upload; };
        env.extractImport = [this] { return &announce; };
        env.releaseInverse = [this](int, const CString&) { ++releases; };
        // Notes the length and returns at once, so polling costs the test no real time.
        env.wait = [this](int ms) {
            ++waits;
            waitedMs.push_back(ms);
        };
        // The bytes grow from step to step, and state 3 ends the polling as a success.
        upload.steps = {{0, 0}, {1, 100}, {3, 200}};
        // Set before Load, so that the import data is loaded with this kind.
        data.kind = 6;
        CImportDataMng::Get().Load();
    }
};

}  // namespace

// Runs the full commit once per project type. The first three types send a third parameter with
// the same "7" that the upload request carries as ppid; the fourth sends only two.
TEST(CommitImport, UploadsThePackageAndAnnouncesItWithTheProjectParameters)
{
    struct Case {
        const wchar_t* projType;
        bool withPpid;
    } cases[] = {{L"土建预算", true}, {L"安装预算", true}, {L"钢筋预算", true}, {L"造价", false}};
    for (const Case& c : cases) {
        // A new scene per case starts the counters and steps afresh. The serializer is shared
        // between the cases, which is why PrepareImport comes before the tables of each one.
        CommitScene s;
        s.data.header.projType = c.projType;
        CTJSerialFiles& w = CTJSerialFiles::Get();
        w.PrepareImport();
        // This entry makes CommitImport write a condition table of its own, the second of the two
        // tables counted below.
        CIntakeParams::Get().SetList1({{L"A区", L""}});
        ASSERT_TRUE(w.WriteDeletionTable(table::kTjDel, {{7, L"", L"砖", L"m3", L"M5", L""}}));
        ASSERT_TRUE(w.CommitImport());

        EXPECT_EQ(s.upload.starts, 1);
        EXPECT_EQ(s.upload.key, CString(L"UPLOAD-ID"));
        EXPECT_EQ(s.upload.request.baseUrl, CString(L"http://127.0.0.1:1/doc"));
        EXPECT_EQ(s.upload.request.epid, CString(L"1001"));
        EXPECT_EQ(s.upload.request.ppid, CString(L"7"));
        EXPECT_EQ(s.upload.request.uuid, CString(L"UPLOAD-ID"));
        // The package is still on disk after the commit has returned.
        EXPECT_TRUE(std::filesystem::exists(os::NativePath(s.upload.request.filePath)));
        EXPECT_EQ(s.waits, 3);  // one question a poll until done
        // States 0, 1 and 3 take three questions, with a wait of 1000 ms for each.
        EXPECT_EQ(s.waitedMs, std::vector<int>(3, 1000));

        EXPECT_EQ(s.announce.calls, 1);
        EXPECT_EQ(s.announce.info.baseUrl, CString(L"http://127.0.0.1:1/data"));
        EXPECT_EQ(s.announce.info.userName, CString(L"admin"));
        EXPECT_EQ(s.announce.dataType, CString(L"TJQDSWL"));
        EXPECT_EQ(s.announce.fileId, CString(L"STORED-1"));
        // Asserted, because the indexing below would run past the end of a shorter vector.
        ASSERT_EQ(s.announce.params.size(), c.withPpid ? 3u : 2u);
        EXPECT_EQ(s.announce.params[0].name, CString(L"projattr"));
        EXPECT_EQ(s.announce.params[0].value, CString(L"CB"));
        EXPECT_EQ(s.announce.params[1].name, CString(L"projtype"));
        EXPECT_EQ(s.announce.params[1].value, CString(c.projType));
        if (c.withPpid) {
            EXPECT_EQ(s.announce.params[2].value, CString(L"7"));
        }
        // The condition table went into the package with the change.
        EXPECT_EQ(s.Tables().size(), 2u);
        EXPECT_EQ(s.releases, 0);
    }
}

// Each case breaks one hook or step of a working scene and expects CommitImport to return false.
TEST(CommitImport, EachFailingStepFailsTheImportWithItsLogLine)
{
    struct Case {
        const char* name;
        // Called after the scene's constructor, so what it sets replaces the working hook or step
        // and leaves the others alone.
        std::function<void(CommitScene&)> arrange;
        const wchar_t* logLine;  // null: none expected
        // Whether the commit still got as far as the announcement; among these cases only the
        // refused one does.
        bool announced;
    };
    const std::vector<Case> cases = {
        {"no upload id",
         [](CommitScene& s) {
             GetIntakeEnv().usableSpace = [](std::int64_t, std::int64_t&, CString&) { return 0; };
             (void)s;
         },
         L"[导入数据]--获得上传文件uuid失败！", false},
        {"no store address", [](CommitScene&) { GetIntakeEnv().mongoUrl = [](CString&) { return false; }; },
         L"[导入数据]--获mongodb地址失败！", false},
        {"progress unknown", [](CommitScene& s) { s.upload.steps.clear(); },
         L"[导入数据]--上传序列化文件:获得上传信息失败！", false},
        {"upload failed",
         [](CommitScene& s) {
             // State 2 ends the polling as failed on the second question.
             s.upload.steps = {{1, 10}, {2, 10}};
         },
         L"[导入数据]--上传序列化文件：上传序列化文件失败！", false},
        {"no result", [](CommitScene& s) { s.upload.resultOk = false; }, nullptr, false},
        {"no extract address", [](CommitScene&) { GetIntakeEnv().extractUrl = [](CString&) { return false; }; },
         nullptr, false},
        {"server says no", [](CommitScene& s) { s.announce.answer = false; }, nullptr, true},
        // No byte moves for the stall limit: the wait ends as failed.
        {"stalled",
         [](CommitScene& s) {
             // This one step repeats for ever, so the stall limit has to end the wait. A limit of
             // 0 seconds does so without real time having to pass.
             s.upload.steps = {{1, 10}};
             GetIntakeEnv().stallSeconds = 0;
         },
         L"[导入数据]--上传序列化文件：上传超时！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommitScene s;
        c.arrange(s);
        CTJSerialFiles& w = CTJSerialFiles::Get();
        w.PrepareImport();
        // Asserted, so that the false below comes from the commit and not from a table that was
        // never written.
        ASSERT_TRUE(w.WriteDeletionTable(table::kTjDel, {{7, L"", L"砖", L"m3", L"M5", L""}}));
        EXPECT_FALSE(w.CommitImport());
        if (c.logLine) {
            // The log must hold the whole line, not just a part of it. Cases with a null line
            // leave the log unchecked.
            EXPECT_NE(std::find(s.log.begin(), s.log.end(), CString(c.logLine)), s.log.end());
        }
        EXPECT_EQ(s.announce.calls, c.announced ? 1 : 0);
    }
}

// A failed table write is remembered by the serializer: CommitImport refuses although the next
// table is written without trouble.
TEST(CommitImport, ATableThatCannotBeWrittenFailsBeforeAnythingIsPacked)
{
    CommitScene s;
    CTJSerialFiles& w = CTJSerialFiles::Get();
    w.PrepareImport();
    const std::string input = s.InputFolder().string();
    // The folder has to exist before the guard can make it read-only.
    std::filesystem::create_directories(input);
    {
        // The inner block ends the guard early, so the folder can be written again for the second
        // table.
        TestKit::ReadOnlyFolder guard(input);
        EXPECT_FALSE(w.WriteDeletionTable(table::kTjDel, {{7, L"", L"砖", L"m3", L"M5", L""}}));
        // A later table that can be written does not make the import whole again.
    }
    EXPECT_TRUE(w.WriteUserTable(table::kTjUser, {{7, L"", L"砂", L"m3", L"中砂", L"3"}}));
    EXPECT_FALSE(w.CommitImport());
    EXPECT_EQ(s.upload.starts, 0);
    EXPECT_EQ(s.announce.calls, 0);
    // The archive's place is beside the input folder; its absence shows that the commit stopped
    // before packing.
    EXPECT_FALSE(std::filesystem::exists(s.InputFolder().parent_path() / "temp.rar"));
}

// The test writes no table itself. The list entry makes CommitImport write the condition table,
// the read-only folder makes that fail, and the commit releases the project attribute once and
// uploads nothing.
TEST(CommitImport, ConditionTablesThatFailReleaseTheProjectAttribute)
{
    CommitScene s;
    CTJSerialFiles& w = CTJSerialFiles::Get();
    w.PrepareImport();
    CIntakeParams::Get().SetList1({{L"A区", L""}});
    std::filesystem::create_directories(s.InputFolder());
    // Declared after the scene and therefore destroyed before it, so the folder is writable again
    // when the scene is torn down.
    TestKit::ReadOnlyFolder guard(s.InputFolder().string());
    EXPECT_FALSE(w.CommitImport());
    EXPECT_EQ(s.releases, 1);
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), CString(L"保存条件信息失败")), s.log.end());
    EXPECT_EQ(s.upload.starts, 0);
}
