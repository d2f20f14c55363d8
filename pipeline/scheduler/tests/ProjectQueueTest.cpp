// The project queue's rules without workers: the interval, the state table, failing a project, the
// pause of projects that no worker runs, and the project agent's submission against scripted
// services.
#include <sys/stat.h>

#include <atomic>

#include <future>
#include <map>
#include <thread>

#include "CommonKit/Digest.h"
#include "ModelExtras/KVXPublicFile.h"
#include "ProcessRecorder.h"
#include "SchedulerFixture.h"
#include "ScriptedWorker.h"
#include "TestKit/FileBytes.h"
#include "TestKit/ZipWriter.h"
#include "Utilities/Tools.h"
#include "WorkerTree.h"
#include "cluster/TcpPacket.h"
#include "manager/SchedulerMng.h"
#include "os/Files.h"

using namespace conductor;
using namespace SvcExtract_Serv;

namespace {

TEST(SchedulingInterval, AddsAfterIdlePassesAndTakesAHundredPerBlock)
{
    struct Case {
        int interval;
        int handed;
        int next;
    };
    const Case cases[] = {
        {500, 3, 200},   {200, 0, 300},   {250, 5, 10}, {300, 3, 10},     {10, 1, 10},
        {4950, 0, 5000}, {5000, 0, 5000}, {10, 0, 110}, {12000, 0, 5000},
    };
    for (const Case& c : cases) EXPECT_EQ(NextInterval(c.interval, c.handed), c.next) << c.interval << " " << c.handed;
    int interval = 500;
    for (int pass = 0; pass < 60; ++pass) interval = NextInterval(interval, 0);
    EXPECT_EQ(interval, 5000);
}

// A request's change is logged: in a folder of the test's own, whose log is dropped after it, as
// every test of the process-wide log does.
class ProjectStates : public SchedulerFolder {};

TEST_F(ProjectStates, OnlyTheTablesChangesHappenAndFinalOnesAreTold)
{
    struct Case {
        int from;
        ProjRequest request;
        bool allowed;
        int to;
        const char* told;
    };
    const Case cases[] = {
        {PROJ_QUEUED, ProjRequest::StartProcessing, true, PROJ_PROCESSING, nullptr},
        {PROJ_PAUSED, ProjRequest::StartProcessing, true, PROJ_PROCESSING, nullptr},
        {PROJ_PROCESSING, ProjRequest::StartProcessing, false, PROJ_PROCESSING, nullptr},
        {PROJ_PROCESSING, ProjRequest::Processed, true, PROJ_PROCESSED, "info 1 "},
        {PROJ_QUEUED, ProjRequest::Processed, false, PROJ_QUEUED, nullptr},
        {PROJ_QUEUED, ProjRequest::Failed, true, PROJ_FAILED, "info 2 E1"},
        {PROJ_PROCESSING, ProjRequest::Failed, true, PROJ_FAILED, "info 2 E1"},
        {PROJ_PAUSED, ProjRequest::Failed, true, PROJ_FAILED, "info 2 E1"},
        {PROJ_PROCESSED, ProjRequest::Failed, false, PROJ_PROCESSED, nullptr},
        {PROJ_FAILED, ProjRequest::Failed, false, PROJ_FAILED, nullptr},
        {PROJ_QUEUED, ProjRequest::Paused, true, PROJ_PAUSED, "info 3 "},
        {PROJ_PROCESSING, ProjRequest::Paused, true, PROJ_PAUSED, "info 3 "},
        {PROJ_PAUSED, ProjRequest::Paused, false, PROJ_PAUSED, nullptr},
        {PROJ_FAILED, ProjRequest::Paused, false, PROJ_FAILED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(static_cast<int>(c.request)));
        CProjFileList list;
        ProcessRecorder ob;
        list.SetObserver(&ob);
        list.Append(std::make_unique<CProjFile>(1, L"k"));
        CProjFile& p = *list.Find(1, L"k");
        p.nState = c.from;
        EXPECT_EQ(list.Request(p, c.request, L"E1"), c.allowed);
        EXPECT_EQ(p.nState, c.to);
        EXPECT_EQ(ob.Events(), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    }
}

// ---- scripted services ----

class ScriptedWeb : public IExtractWebServ {
public:
    bool getExtractStatus(int, const CString&, int&) override { return false; }
    bool setExtractStatus(const ExtractStatusInfo& info, bool& answer) override
    {
        statuses.push_back(info);
        answer = true;
        return true;
    }
    bool getExtractDataVersion(int, const CString&, int&) override { return false; }
    bool isProjFileUpload(int, const CString&, bool& answer) override
    {
        ++uploadQueries;
        answer = uploaded;
        return answers;
    }
    bool SetProjServerInfo(const ProjServerInfo& info) override
    {
        servers.push_back(info);
        return serverInfoOk;
    }
    bool getCheckCodeInfo(int, const CString&, BlockCheckCodes&, std::vector<StDimCheckCode>&) override
    {
        return false;
    }
    bool getTJCompCalMap(int, const CString&, std::vector<StCompCalMapItem>&) override { return false; }
    bool getSLCalItemInfo(int, const CString&, int, std::vector<StSLCalItem>&) override { return false; }
    bool getTJComponentList(int, const CString&, std::vector<StTJComponent>&) override { return false; }
    bool getServUrl(const ProjServerInfo&, std::map<CString, CString>&) override { return false; }
    bool getSerialFileInfo(int, const CString&, std::vector<StSerialFileInfo>&) override { return false; }
    bool setErrInfo(int, const CString&, const ExtractErrInfo& info) override
    {
        errors.push_back(info);
        return true;
    }

    bool uploaded = true;
    bool answers = true;
    std::atomic<int> uploadQueries{0};
    bool serverInfoOk = true;
    std::vector<ProjServerInfo> servers;
    std::vector<ExtractStatusInfo> statuses;
    std::vector<ExtractErrInfo> errors;
};

class ScriptedUrls : public IServUrl {
public:
    bool GetServUrl(int, const CString&, int kind, ExtractConnInfo& info) override
    {
        kinds.push_back(kind);
        info.baseUrl = kind == kDocumentServer ? L"http://docs" : L"http://extract";
        return true;
    }
    std::vector<int> kinds;
};

class ScriptedFiles : public I3DFileMngService {
public:
    bool isSLModelUpload(int, const CString&, const CString&) override { return false; }
    bool getVerifyFileName(int, const CString&, int size, CString& name, CString& enterprise) override
    {
        sizes.push_back(size);
        name = L"server-name";
        enterprise = L"1001";
        return true;
    }
    bool uploadSL3DComplete(int, const CString&, const CString&, const CString&, const CString&) override
    {
        return false;
    }
    std::vector<int> sizes;
};

class ScriptedImport : public TKVX_WebServ::IExtractImport {
public:
    int ImportExtractData(const TKVX_WebServ::ExtractConnInfo& info, const TKVX_WebServ::ExtractImportParam& param,
                          const std::vector<TKVX_WebServ::BlockCheckCode>& blocks,
                          const std::vector<TKVX_WebServ::DimCheckCode>&, bool* accepted) override
    {
        calls.push_back(param);
        base = info.baseUrl;
        blockCount = blocks.size();
        *accepted = accept;
        return 1;
    }
    int StartInverseCompute(const TKVX_WebServ::ExtractConnInfo&, const CString&, const CString&,
                            const std::vector<TKVX_WebServ::ExtractParam>&, bool*) override
    {
        return 0;
    }
    bool LoadBVCompnameUpgrade(const TKVX_WebServ::ExtractConnInfo&, int, const CString&, const CString&) override
    {
        return false;
    }
    bool accept = true;
    std::vector<TKVX_WebServ::ExtractImportParam> calls;
    CString base;
    std::size_t blockCount = 0;
};

// An upload task that ends in the given state.
class ScriptedUpload : public IDocUploadPort {
public:
    void StartUpload(const CString& key, const ResultUploadRecord& r, int) override
    {
        keys.push_back(key);
        record = r;
    }
    bool GetProgress(const CString&, int& s, long long& done) override
    {
        s = polls++ < 2 ? UPLOAD_RUNNING : state;
        done = state == UPLOAD_RUNNING ? 0 : polls;  // a task that runs on is stuck at 0 bytes
        return true;
    }
    bool GetStatusText(const CString&, CString& text) override
    {
        text = L"存储已满";
        return true;
    }
    bool GetResult(const CString&, long long&, CString&, CString& docId) override
    {
        if (resultUnreadable) return false;
        docId = L"doc-uuid";
        return true;
    }
    int state = UPLOAD_FINISHED;
    bool resultUnreadable = false;
    int polls = 0;
    std::vector<CString> keys;
    ResultUploadRecord record;
};

class Agent : public SchedulerFolder {
protected:
    void SetUp() override
    {
        SchedulerFolder::SetUp();
        SetNeighbours({nullptr, &upload_, nullptr});
    }
    void TearDown() override
    {
        SetNeighbours({});
        SchedulerFolder::TearDown();
    }
    AgentServices Services() { return {&web_, &urls_, &files_, &import_}; }
    std::string Srv() const { return Root() + "log/SchedulerSrv.log"; }

    ScriptedWeb web_;
    ScriptedUrls urls_;
    ScriptedFiles files_;
    ScriptedImport import_;
    ScriptedUpload upload_;
};

TEST_F(Agent, SubmissionWaitsForTheMergeAndTheServerAndRunsOnce)
{
    CCheckCodeMng agent(Services());
    agent.SetPollTiming(1, 60000);
    CProjFile p(7, L"key7");
    p.nDiscipline = 1;
    p.nExtValue = 3;
    p.strExtValue1 = L"描述";
    p.strExtValue2 = L"模式";
    CString code;

    // No merge yet: nothing happens, also when the notice came first; the server is not asked.
    EXPECT_FALSE(agent.SubmitResult(p, code));
    EXPECT_TRUE(code.IsEmpty());
    p.bUploaded = true;
    EXPECT_FALSE(agent.SubmitResult(p, code));
    EXPECT_TRUE(code.IsEmpty());
    EXPECT_EQ(web_.uploadQueries.load(), 0);
    p.bUploaded = false;
    agent.SetCheckCodes(p, {{L"1F", L"1", L"c1"}}, {{L"d1", L"floor"}}, L"zip-1");

    // The server does not hold the project file: wait for the notice; after a notice it is a fault.
    web_.uploaded = false;
    EXPECT_FALSE(agent.SubmitResult(p, code));
    EXPECT_TRUE(code.IsEmpty());
    EXPECT_EQ(web_.uploadQueries.load(), 1);
    p.bUploaded = true;
    EXPECT_FALSE(agent.SubmitResult(p, code));
    EXPECT_EQ(code, CString(L"03050004"));

    // Uploaded, with an empty "uploadfile": no package, the import decides.
    web_.uploaded = true;
    ASSERT_TRUE(agent.SubmitResult(p, code));
    EXPECT_TRUE(upload_.keys.empty());
    ASSERT_EQ(import_.calls.size(), 1u);
    const TKVX_WebServ::ExtractImportParam& sent = import_.calls[0];
    EXPECT_EQ(sent.proxyId, 7);
    EXPECT_EQ(sent.md5, CString(L"key7"));
    EXPECT_EQ(sent.dataVer, 3);
    EXPECT_TRUE(sent.importFile.IsEmpty());
    EXPECT_EQ(sent.projType, CString(L"土建预算"));
    EXPECT_EQ(sent.projDesc, CString(L"描述"));
    EXPECT_EQ(sent.projMode, CString(L"模式"));
    EXPECT_EQ(sent.zipId, CString(L"zip-1"));
    EXPECT_TRUE(sent.revitReport.IsEmpty());
    EXPECT_EQ(import_.base, CString(L"http://extract"));
    EXPECT_EQ(import_.blockCount, 1u);

    // A second notice finds the upload started: nothing, no line.
    EXPECT_FALSE(agent.SubmitResult(p, code));
    EXPECT_TRUE(code.IsEmpty());
    EXPECT_EQ(import_.calls.size(), 1u);
    ASSERT_TRUE(WaitForText(Srv(), "[工程上传]--接受到工程上传完成通知，但是查询工程没有上传"));
    EXPECT_NE(Text(Srv()).find("[工程上传]--校验码查询失败!"), std::string::npos);
    EXPECT_NE(Text(Srv()).find("[工程上传]--工程没有上传!"), std::string::npos);
}

TEST_F(Agent, ThePackageGoesToTheDocumentStoreAndItsFailuresHaveTheirCodes)
{
    struct Case {
        const char* name;
        int uploadState;
        bool accept;
        bool ok;
        const wchar_t* code;
        const char* line;
        bool resultUnreadable;
    };
    const Case cases[] = {
        {"stored and imported", UPLOAD_FINISHED, true, true, L"", nullptr, false},
        {"the store fails", UPLOAD_FAILED, true, false, L"06050001",
         "[服务调用]--工程代理主键:8--上传抽取结果文件失败:存储已满", false},
        {"the import refuses", UPLOAD_FINISHED, false, false, L"06050002", nullptr, false},
        {"the store task stops moving", UPLOAD_RUNNING, true, false, L"06050001", nullptr, false},
        {"the finished task's result cannot be read", UPLOAD_FINISHED, true, false, L"06050001", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upload_ = ScriptedUpload();
        upload_.state = c.uploadState;
        upload_.resultUnreadable = c.resultUnreadable;
        import_.accept = c.accept;
        import_.calls.clear();
        CCheckCodeMng agent(Services());
        agent.SetPollTiming(1, 200);
        CProjFile p(8, L"key8");
        p.nDiscipline = 5;
        p.strExtValue3 = L"report";
        os::WriteFile(GetSchedulerPath().GetUploadFileDir(8, L"key8") + L"a.bin", "result bytes");
        agent.SetCheckCodes(p, {}, {}, L"z");
        CString code;
        EXPECT_EQ(agent.SubmitResult(p, code), c.ok);
        EXPECT_EQ(code, CString(c.code));
        ASSERT_EQ(upload_.keys.size(), 1u);
        EXPECT_EQ(upload_.keys[0], CString(L"server-name"));
        EXPECT_EQ(upload_.record.storeUrl, CString(L"http://docs"));
        EXPECT_EQ(upload_.record.enterpriseId, CString(L"1001"));
        EXPECT_EQ(upload_.record.agentId, CString(L"8"));
        const CString package = p.WorkDir() + L"uploadfile.rar";
        EXPECT_EQ(upload_.record.localPath, package);
        EXPECT_EQ(upload_.record.md5, TKVX_TOOLBOX::GetFileMD5Code(package));
        EXPECT_EQ(files_.sizes.back(), static_cast<int>(TestKit::FileBytes(os::NativePath(package)).size()));
        if (c.uploadState == UPLOAD_FINISHED && !c.resultUnreadable) {
            ASSERT_EQ(import_.calls.size(), 1u);
            EXPECT_EQ(import_.calls[0].importFile, CString(L"doc-uuid"));
            EXPECT_EQ(import_.calls[0].projType, CString(L"Revit"));
            EXPECT_EQ(import_.calls[0].revitReport, CString(L"report"));
        }
        if (c.resultUnreadable) {
            EXPECT_TRUE(import_.calls.empty());
        }
        if (c.line) {
            EXPECT_TRUE(WaitForText(Srv(), c.line));
        }
    }
    EXPECT_EQ(CCheckCodeMng::ProjType(4), CString());
    EXPECT_EQ(CCheckCodeMng::ProjType(2), CString(L"安装预算"));
    EXPECT_EQ(CCheckCodeMng::ProjType(3), CString(L"钢筋预算"));
    EXPECT_EQ(CCheckCodeMng::ProjType(0), CString());
}

// The result folder is packed while the server is asked about the project file: whatever the answer, the
// work folder ends with the package the submission uploads ("uploadfile.rar", the folder's pack) or with
// none, and never with the one made beside the question. A package's file the merge made ahead is the one
// written and uploaded (the same file), or removed.
TEST_F(Agent, TheResultPackageIsLeftOnlyWhereTheSubmissionUploadsIt)
{
    struct Case {
        const char* name;
        bool answers;
        bool holds;
        bool started;  // an earlier submission of the project already uploads
        bool packaged;
        bool deflatedAhead = false;  // the folder's files deflated during the merge; one changed and one added since
        bool fileMade = false;       // the package's file made empty during the merge
    };
    const Case cases[] = {
        {"the server holds the project file", true, true, false, true},
        {"the server does not hold it", true, false, false, false},
        {"the question fails", false, true, false, false},
        {"the upload has started before", true, true, true, false},
        {"deflated ahead, the server holds the project file", true, true, false, true, true},
        {"deflated ahead, the server does not hold it", true, false, false, false, true},
        {"its file made ahead, the server holds the project file", true, true, false, true, true, true},
        {"its file made ahead, the server does not hold it", true, false, false, false, true, true},
        {"its file made ahead, the question fails", false, true, false, false, false, true},
        {"its file made ahead, the upload has started before", true, true, true, false, true, true},
    };
    int agentId = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upload_ = ScriptedUpload();
        web_.answers = c.answers;
        web_.uploaded = c.holds;
        CCheckCodeMng agent(Services());
        agent.SetPollTiming(1, 200);
        const CString key = L"pack-key";
        CProjFile p(++agentId, key);
        p.nDiscipline = 1;
        p.bUploadStarted = c.started;
        const CString folder = GetSchedulerPath().GetUploadFileDir(agentId, key);
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(os::WriteFile(folder + CString::Formatted(L"table%d.rows", i),
                                      std::string(4000 + 300 * i, static_cast<char>('a' + i))));
        // What the merge gives the package's pack: the folder's files deflated, the package's file made.
        std::shared_future<std::shared_ptr<const PACKER_NS::DeflatedFolder>> deflatedAhead;
        std::shared_future<bool> madeAhead;
        if (c.deflatedAhead) {
            std::promise<std::shared_ptr<const PACKER_NS::DeflatedFolder>> deflated;
            deflated.set_value(PACKER_NS::CFaceZip::DeflateFolder(folder));
            deflatedAhead = deflated.get_future().share();
            ASSERT_TRUE(os::WriteFile(folder + L"table3.rows", std::string(4900, 'x')));
            ASSERT_TRUE(os::WriteFile(folder + L"serialfile_data", "9\tNEW\r\n"));
        }
        struct stat made {};
        if (c.fileMade) {
            ASSERT_TRUE(ResultPackAhead::MakeFileAhead(p.WorkDir()));
            ASSERT_EQ(::stat(os::NativePath(ResultPackAhead::AsidePath(p.WorkDir())).c_str(), &made), 0);
            std::promise<bool> fileMade;
            fileMade.set_value(true);
            madeAhead = fileMade.get_future().share();
        }
        if (c.deflatedAhead || c.fileMade)
            p.resultPack = std::make_shared<ResultPackAhead>(p.WorkDir(), deflatedAhead, madeAhead);
        agent.SetCheckCodes(p, {}, {}, L"z");
        CString code;
        EXPECT_EQ(agent.SubmitResult(p, code), c.packaged);
        EXPECT_FALSE(p.resultPack);
        std::vector<std::string> packages;
        for (const os::FindEntry& e : os::FindFiles(p.WorkDir() + L"*"))
            if (e.name.Find(L"uploadfile.") == 0) packages.push_back(os::NativePath(e.name));
        EXPECT_EQ(packages, c.packaged ? std::vector<std::string>{"uploadfile.rar"} : std::vector<std::string>{});
        EXPECT_EQ(upload_.keys.size(), c.packaged ? 1u : 0u);
        if (!c.packaged) continue;
        const CString package = p.WorkDir() + L"uploadfile.rar";
        EXPECT_EQ(upload_.record.localPath, package);
        if (c.fileMade) {
            struct stat uploaded {};
            ASSERT_EQ(::stat(os::NativePath(package).c_str(), &uploaded), 0);
            EXPECT_EQ(uploaded.st_ino, made.st_ino);
        }
        const CString reference = W(Root()) + CString::Formatted(L"/reference-%d.rar", agentId);
        ASSERT_EQ(PackFolderInto(L"uploadfile", p.WorkDir(), reference), reference);
        EXPECT_EQ(TestKit::FileBytes(os::NativePath(package)), TestKit::FileBytes(os::NativePath(reference)));
        EXPECT_EQ(files_.sizes.back(), static_cast<int>(TestKit::FileBytes(os::NativePath(package)).size()));
    }
}

// A folder deflated ahead whose deflation is not ready when the pack may start is not waited for: the pack
// deflates the files itself, the same package (a wait would read every file a second time after it).
TEST_F(Agent, AResultPackTakesOnlyAFolderDeflatedByItsStart)
{
    CProjFile p(60, L"unready-key");
    const CString folder = GetSchedulerPath().GetUploadFileDir(60, L"unready-key");
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(os::WriteFile(folder + CString::Formatted(L"table%d.rows", i),
                                  std::string(2000 + 700 * i, static_cast<char>('a' + i))));
    const CString reference = W(Root()) + L"/unready-reference.rar";
    ASSERT_EQ(PackFolderInto(L"uploadfile", p.WorkDir(), reference), reference);
    const std::string expected = TestKit::FileBytes(os::NativePath(reference));
    std::promise<std::shared_ptr<const PACKER_NS::DeflatedFolder>> deflation;  // not ready
    std::promise<bool> complete;
    complete.set_value(true);
    bool packedUnready = false;
    {
        ResultPackAhead pack(p.WorkDir(), deflation.get_future().share(), {}, complete.get_future().share());
        // The package is written beside the work folder: waited for, within a bound.
        const std::string aside = os::NativePath(ResultPackAhead::AsidePath(p.WorkDir()));
        for (int wait = 0; wait < 2000 && !packedUnready; ++wait) {
            packedUnready = TestKit::FileBytes(aside) == expected;
            if (!packedUnready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        deflation.set_value(PACKER_NS::CFaceZip::DeflateFolder(folder));
        EXPECT_EQ(pack.Take(), p.WorkDir() + L"uploadfile.rar");
    }
    EXPECT_TRUE(packedUnready);
    EXPECT_EQ(TestKit::FileBytes(os::NativePath(p.WorkDir() + L"uploadfile.rar")), expected);
}

// The question whether the server holds the project file is asked when the merge starts, beside it: an answer
// that it does is the submission's, which then asks no more; any other answer is asked again at the
// submission's turn, whose answer counts.
TEST_F(Agent, TheProjectFileQuestionAskedAtTheMergesStartIsTheSubmissionsWhereTheServerHoldsIt)
{
    const struct {
        const char* what;
        bool answersAhead, holdsAhead;  // the question at the merge's start
        bool holdsAtTurn;               // the server's answer afterwards
        int queries;                    // questions in all
        bool submitted;
    } cases[] = {
        {"held at the merge's start", true, true, false, 1, true},
        {"not held then, held at the turn", true, false, true, 2, true},
        {"not held then nor at the turn", true, false, false, 2, false},
        {"the question failed, held at the turn", false, true, true, 2, true},
    };
    int agentId = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        upload_ = ScriptedUpload();
        web_.uploadQueries = 0;
        web_.answers = c.answersAhead;
        web_.uploaded = c.holdsAhead;
        CCheckCodeMng agent(Services());
        agent.SetPollTiming(1, 200);
        CProjFile p(++agentId, L"ahead-key");
        p.nDiscipline = 1;
        const std::atomic<bool> exit{false};
        agent.AskProjFileAhead(p, exit);
        {
            std::lock_guard<std::recursive_mutex> cs(p.m_cs);
            ASSERT_TRUE(p.projFileStoredAhead.valid());
            p.projFileStoredAhead.wait();
        }
        // Asked before the submission.
        EXPECT_EQ(web_.uploadQueries.load(), 1);
        web_.answers = true;
        web_.uploaded = c.holdsAtTurn;
        agent.SetCheckCodes(p, {}, {}, L"z");
        CString code;
        EXPECT_EQ(agent.SubmitResult(p, code), c.submitted);
        EXPECT_EQ(web_.uploadQueries.load(), c.queries);
        EXPECT_FALSE(p.projFileStoredAhead.valid());
    }
}

// A manager without its thread: projects opened from missing packages stay queued.
class Queue : public Agent {
protected:
    StOpenProject Open(int id, const wchar_t* key)
    {
        StOpenProject p;
        p.nAgentId = id;
        p.strProjKey = key;
        p.strPackPath = W(Root()) + L"/missing.zip";
        p.nDiscipline = 1;
        return p;
    }
    static tagProcessRet Failure(int id, const wchar_t* key, const wchar_t* code, const wchar_t* title = L"",
                                 const wchar_t* text = L"")
    {
        tagProcessRet r;
        r.nRet = PROCESS_R_FAILED;
        r.eStage = STAGE_BLOCK;
        r.nProjId = id;
        r.strProjKey = key;
        r.strBlockKey = L"1.block";
        r.strErrorCode = code;
        r.strErrorTitle = title;
        r.strErrorText = text;
        return r;
    }
};

// The code goes to the server with the title and text it stands for.
TEST_F(Queue, AFailureWithoutACodeGetsTheMd5OfItsTextsAndOnlyTheFirstFailureCounts)
{
    CSchedulerMng mng(Services());
    ProcessRecorder ob;
    mng.SetObserver(&ob);
    EXPECT_FALSE(mng.OpenProject(Open(1, L"k1")));
    EXPECT_TRUE(mng.IsBusy());

    mng.SetProcessRet(Failure(1, L"k1", L"", L"A", L"B"));
    const CString md5 = KVX_TOOLS::GetStrMd5Code(CString(L"A$B"));
    EXPECT_EQ(md5.GetLength(), 32);
    EXPECT_EQ(os::text::ToUtf8(md5).find_first_of("ABCDEF"), std::string::npos);
    ASSERT_EQ(web_.errors.size(), 1u);
    EXPECT_EQ(web_.errors[0].errorCode, md5);
    EXPECT_EQ(web_.errors[0].errorName, CString(L"A"));
    EXPECT_EQ(web_.errors[0].errorInfo, CString(L"B"));
    ASSERT_EQ(web_.statuses.size(), 1u);
    EXPECT_EQ(web_.statuses[0].status, -1);
    EXPECT_EQ(web_.statuses[0].errorCode, md5);
    EXPECT_EQ(web_.statuses[0].dataVersion, CString(L"8.0.0"));
    EXPECT_EQ(ob.Infos(), std::vector<std::string>{"info 2 " + os::text::ToUtf8(md5)});

    // A failed project: a second failure with a code sends nothing; one without only its code.
    mng.SetProcessRet(Failure(1, L"k1", L"03050003"));
    EXPECT_EQ(web_.errors.size(), 1u);
    mng.SetProcessRet(Failure(1, L"k1", L"", L"C", L"D"));
    EXPECT_EQ(web_.errors.size(), 2u);
    EXPECT_EQ(web_.statuses.size(), 1u);
    EXPECT_EQ(ob.Infos().size(), 1u);
    EXPECT_FALSE(mng.IsBusy());

    // Another stage than the three is only written.
    tagProcessRet odd = Failure(1, L"k1", L"x");
    odd.eStage = static_cast<KVX_PROC_STAGE>(7);
    mng.SetProcessRet(odd);
    EXPECT_TRUE(WaitForText(Srv(), "SetProcessRet类型出错****"));
}

TEST_F(Queue, PausingQueuedAndFinalProjectsAndTheUploadNotice)
{
    CSchedulerMng mng(Services());
    ProcessRecorder ob;
    mng.SetObserver(&ob);
    mng.OpenProject(Open(1, L"k1"));
    mng.OpenProject(Open(2, L"k2"));
    mng.OpenProject(Open(4, L"k4"));
    mng.SetProcessRet(Failure(2, L"k2", L"03050003"));
    mng.Projects().Find(4, L"k4")->nState = PROJ_PROCESSED;

    // A queued project pauses; a failed or processed one does not, but the monitor still hears "工程暂停".
    EXPECT_TRUE(mng.PauseProject(1, L"k1"));
    EXPECT_FALSE(mng.PauseProject(2, L"k2"));
    EXPECT_FALSE(mng.PauseProject(3, L"k3"));
    EXPECT_FALSE(mng.PauseProject(4, L"k4"));
    EXPECT_EQ(ob.Events(),
              (std::vector<std::string>{"info 2 03050003", "info 3 ", "log 工程暂停", "log 工程暂停", "log 工程暂停"}));
    EXPECT_EQ(mng.Projects().Find(4, L"k4")->State(), PROJ_PROCESSED);

    // A re-opened project is queued again; a case-different key is another project.
    EXPECT_FALSE(mng.OpenProject(Open(1, L"k1")));
    EXPECT_EQ(mng.Projects().Find(1, L"k1")->State(), PROJ_QUEUED);
    EXPECT_EQ(mng.Projects().Find(1, L"K1"), nullptr);

    EXPECT_FALSE(mng.NotifyProjectUploaded(3, L"k3"));
    EXPECT_TRUE(mng.NotifyProjectUploaded(1, L"k1"));
    EXPECT_TRUE(mng.Projects().Find(1, L"k1")->bUploaded);
    mng.Stop();
    EXPECT_FALSE(mng.NotifyProjectUploaded(1, L"k1"));
    ASSERT_TRUE(WaitForText(Srv(), "[工程通知]--1--k1--工程文件上传成功"));
    const std::string srv = Text(Srv());
    for (const char* line : {"[开启工程]--工程代理id:1--工程md5:k1--失败", "工程文件不存在!",
                             "[暂停工程]--工程代理id:2--工程md5:k2", "[工程通知]--3--k3--查询工程失败"})
        EXPECT_NE(srv.find(line), std::string::npos) << line;
}

// Without an observer the manager tells nobody and goes on: a failure, a pause, progress and a
// final state all change their projects as they would with one.
TEST_F(Queue, WithoutAnObserverEveryReportIsSkipped)
{
    CSchedulerMng mng(Services());
    mng.SetObserver(nullptr);
    mng.OpenProject(Open(1, L"k1"));
    mng.OpenProject(Open(2, L"k2"));
    mng.SetProcessRet(Failure(1, L"k1", L"03050003"));
    EXPECT_EQ(mng.Projects().Find(1, L"k1")->State(), PROJ_FAILED);
    EXPECT_TRUE(mng.PauseProject(2, L"k2"));
    EXPECT_EQ(mng.Projects().Find(2, L"k2")->State(), PROJ_PAUSED);
    EXPECT_FALSE(mng.PauseProject(1, L"k1"));
    mng.OnProcStatus(2, L"k2", L"进行中");
    EXPECT_TRUE(mng.NotifyProjectUploaded(2, L"k2"));
}

}  // namespace

// What an owner hands a serving scheduler: names that would leave the work folder are refused
// with a line and write nothing; a sound project gets its public files and is processing for its
// owner, with its server texts and enterprise; a block task is kept in importfile/ and waits for a
// worker.
TEST_F(Queue, PeerPacketsWithUnsoundNamesWriteNothingAndSoundOnesAreServed)
{
    CSchedulerMng mng(Services());
    const std::string key = "0123456789abcdef0123456789ABCDEF";
    const std::string zip = Root() + "pub.zip";
    auto packet = [&](int id, const std::string& projKey, const wchar_t* block,
                      std::vector<TestKit::ZipEntry> entries) {
        CTCPPacket p;
        p.nProjId = id;
        p.strProjKey = W(projKey);
        p.strBlockKey = block;
        p.eStage = STAGE_BLOCK;
        p.strServer1 = L"http://s";
        p.strServer2 = L"user";
        p.strServer3 = L"secret";
        p.strServer4 = L"1001";
        EXPECT_TRUE(TestKit::WriteZip(zip, entries));
        p.strData = TestKit::FileBytes(zip);
        return p;
    };
    const std::vector<TestKit::ZipEntry> plain = {{"a.txt", "public"}};
    struct Case {
        const char* name;
        CTCPPacket packet;
        bool project;  // AcceptProject, else AcceptBlockTask
    };
    const Case refused[] = {
        {"40-digit key", packet(7, key + "01234567", L"b", plain), true},
        {"key with a slash", packet(7, "0123456789abcdef/123456789abcdef", L"b", plain), true},
        {"agent id 0", packet(0, key, L"b", plain), true},
        {"block ../x", packet(7, key, L"../x", plain), false},
        {"block with /", packet(7, key, L"a/b", plain), false},
        {"block with \\", packet(7, key, L"a\\b", plain), false},
        {"empty block", packet(7, key, L"", plain), false},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(c.project ? mng.AcceptProject(c.packet, "127.0.0.9") : mng.AcceptBlockTask(c.packet, "127.0.0.9"))
            << c.name;
    }
    EXPECT_FALSE(os::PathExists(W(Root() + "x")));
    EXPECT_EQ(mng.Projects().Find(7, W(key)), nullptr);
    ASSERT_TRUE(WaitForText(Srv(), "名称不合法"));

    // An archive with an entry outside its folder is the Archiver's to refuse.
    EXPECT_FALSE(mng.AcceptProject(packet(8, key, L"", {{"../y", "out"}}), "127.0.0.9"));
    EXPECT_FALSE(os::PathExists(W(Root() + "workspace/y")));
    EXPECT_EQ(mng.Projects().Find(8, W(key)), nullptr);  // public data that cannot be stored keep no project

    ASSERT_TRUE(mng.AcceptProject(packet(7, key, L"", plain), "127.0.0.9"));
    CProjFile* project = mng.Projects().Find(7, W(key));
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(project->bOwn);
    EXPECT_EQ(project->State(), PROJ_PROCESSING);
    EXPECT_EQ(project->strOwnerAddr, "127.0.0.9");
    EXPECT_EQ(project->server[2], CString(L"secret"));
    EXPECT_EQ(project->server[3], CString(L"1001"));  // the owner's enterprise: the served calls name it
    EXPECT_EQ(TestKit::FileBytes(U(project->PubFilesDir()) + "/a.txt"), "public");
    EXPECT_TRUE(mng.IsBusy());

    CTCPPacket task = packet(7, key, L"b1.blk", plain);
    task.strData = "block bytes";
    ASSERT_TRUE(mng.AcceptBlockTask(task, "127.0.0.9"));
    EXPECT_EQ(TestKit::FileBytes(U(GetSchedulerPath().GetImportFileDir(7, W(key))) + "b1.blk"), "block bytes");
    ASSERT_EQ(mng.Blocks().Items(*project).size(), 1u);
    EXPECT_EQ(mng.Blocks().Items(*project)[0].state, BLOCK_WAITING);

    // The owner's node exit pauses what it handed over.
    EXPECT_TRUE(mng.DropPeerProjects("127.0.0.9"));
    EXPECT_EQ(project->State(), PROJ_PAUSED);
}

// A peer's project is announced at the extraction service with the owner's server texts before it is
// kept; one sent again starts processing again (from a pause) with its items gone; a project of this
// node's own is not a peer's to fill; each block task leaves its line.
TEST_F(Queue, PeerProjectsAreAnnouncedAndStartAgainWhenSentAgain)
{
    CSchedulerMng mng(Services());
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string zip = Root() + "pub.zip";
    ASSERT_TRUE(TestKit::WriteZip(zip, {{"a.txt", "public"}}));
    CTCPPacket packet;
    packet.nProjId = 7;
    packet.strProjKey = W(key);
    packet.eStage = STAGE_BLOCK;
    packet.strServer1 = L"http://s";
    packet.strServer2 = L"user";
    packet.strServer3 = L"secret";
    packet.strData = TestKit::FileBytes(zip);
    CTCPPacket task = packet;
    task.strBlockKey = L"b1.blk";
    task.strData = "block bytes";

    web_.serverInfoOk = false;
    EXPECT_FALSE(mng.AcceptProject(packet, "127.0.0.9"));
    EXPECT_EQ(mng.Projects().Find(7, W(key)), nullptr);
    ASSERT_TRUE(WaitForText(Srv(), "[服务调用]--获得工程的服务调用失败"));
    web_.serverInfoOk = true;
    EXPECT_FALSE(mng.AcceptBlockTask(task, "127.0.0.9"));
    ASSERT_TRUE(WaitForText(Srv(), "[接受任务]--7--b1.blk--127.0.0.9--未查到相应工程信息"));

    web_.servers.clear();
    ASSERT_TRUE(mng.AcceptProject(packet, "127.0.0.9"));
    ASSERT_EQ(web_.servers.size(), 1u);
    EXPECT_EQ(web_.servers[0].agentId, 7);
    EXPECT_EQ(web_.servers[0].platformUrl, CString(L"http://s"));
    EXPECT_EQ(web_.servers[0].userName, CString(L"user"));
    EXPECT_EQ(web_.servers[0].password, CString(L"secret"));
    CProjFile* project = mng.Projects().Find(7, W(key));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(mng.AcceptBlockTask(task, "127.0.0.9"));
    ASSERT_TRUE(WaitForText(Srv(), "[接受任务]--7--b1.blk--127.0.0.9--接受分块数据"));
    ASSERT_EQ(mng.Blocks().Items(*project).size(), 1u);

    // Sent again while it processes: its items go, the request to process is refused.
    EXPECT_FALSE(mng.AcceptProject(packet, "127.0.0.9"));
    EXPECT_TRUE(mng.Blocks().Items(*project).empty());
    EXPECT_EQ(project->State(), PROJ_PROCESSING);
    // Paused by the owner's node exit, then sent again: it processes again; no second announcement.
    ASSERT_TRUE(mng.AcceptBlockTask(task, "127.0.0.9"));
    EXPECT_TRUE(mng.DropPeerProjects("127.0.0.9"));
    EXPECT_EQ(project->State(), PROJ_PAUSED);
    EXPECT_TRUE(mng.AcceptProject(packet, "127.0.0.9"));
    EXPECT_EQ(project->State(), PROJ_PROCESSING);
    EXPECT_TRUE(mng.Blocks().Items(*project).empty());
    EXPECT_EQ(web_.servers.size(), 1u);

    // A project of this node's own under the same names.
    const std::string ownKey = "fedcba9876543210fedcba9876543210";
    mng.OpenProject(Open(9, W(ownKey).c_str()));
    CProjFile* own = mng.Projects().Find(9, W(ownKey));
    ASSERT_NE(own, nullptr);
    CTCPPacket foreign = packet;
    foreign.nProjId = 9;
    foreign.strProjKey = W(ownKey);
    EXPECT_FALSE(mng.AcceptProject(foreign, "127.0.0.9"));
    foreign.strBlockKey = L"b1.blk";
    EXPECT_FALSE(mng.AcceptBlockTask(foreign, "127.0.0.9"));
    EXPECT_TRUE(own->bOwn);
    EXPECT_EQ(own->State(), PROJ_QUEUED);
    EXPECT_TRUE(mng.Blocks().Items(*own).empty());
}

namespace {

// Block outputs the serial-file library could not write.
class RefusingSerialFiles : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString&, const CString& name, const std::string&) override
    {
        names.push_back(name);
        return false;
    }
    bool MergeAndUpload(const MergeRequest&, MergeOutput&) override { return false; }
    void SetObserver(IKVXSchedulerOb*) override {}
    std::vector<CString> names;
};

class RecordingPublicFile : public IPublicFilePort {
public:
    void ReleaseProjectData(const CString& dir) override { calls.push_back(L"data " + dir); }
    bool ReleaseProject(const CString& dir) override
    {
        calls.push_back(L"release " + dir);
        return true;
    }
    std::vector<CString> calls;
};

}  // namespace

namespace {

// Serial files that keep every output and merge every time, counting the merges and the readings ahead.
class KeepingSerialFiles : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString&, const CString&, const std::string&) override { return true; }
    bool MergeAndUpload(const MergeRequest&, MergeOutput&) override
    {
        ++merges;
        return true;
    }
    void PrepareMerge(const MergeRequest& request) override
    {
        if (merges > 0) ++preparesAfterMerge;
        {
            std::lock_guard<std::mutex> hold(lock);
            prepared.push_back(request.projKey);
        }
        ++prepares;
    }
    // The projects read ahead, in order.
    std::vector<CString> Prepared()
    {
        std::lock_guard<std::mutex> hold(lock);
        return prepared;
    }
    std::mutex lock;
    std::vector<CString> prepared;
    void SetObserver(IKVXSchedulerOb*) override {}
    std::atomic<int> merges{0};
    std::atomic<int> prepares{0};
    std::atomic<int> preparesAfterMerge{0};
};

}  // namespace

namespace {

// Hands out the three items of a package of two blocks, then one block a second time to a new idle
// worker: that block's name, empty when a step failed.
CString HandOneBlockTwice(CSchedulerMng& mng, CProjFile& project, ScriptedWorkerKit::ScriptedPool& pool)
{
    WorkerTree::WriteBlocks(project.nAgentId, project.strProjKey, 2, 3);
    CString code;
    for (int i = 0; i < 3; ++i)
        if (!mng.Blocks().DispatchOne(project, pool, code)) return CString();
    auto* idle = static_cast<ScriptedWorkerKit::ScriptedWorker*>(pool.StartNewWorker());
    mng.Blocks().Reassign(pool, project);
    if (!idle->WaitFor(PROC_COMM::CT_Disp_Block, 1)) return CString();
    return idle->Blocks().at(0);
}

}  // namespace

// An item handed out twice counts its first success (and reads ahead once); the second result, for an item
// that is done, is discarded with its line. The last results arriving on two threads at once start one merge,
// and no reading ahead runs once it has started (the last but one's is read by it, or by the merge).
TEST_F(Queue, OnlyTheFirstResultOfAnItemCountsAndTheLastStartsOneMerge)
{
    using namespace ScriptedWorkerKit;
    KeepingSerialFiles serial;
    SetNeighbours({&serial, &upload_, nullptr});
    const wchar_t* const key = L"0cc175b9c0f1b6a831c399e269772661";
    CSchedulerMng mng(Services());
    ProcessRecorder ob;
    mng.SetObserver(&ob);
    mng.OpenProject(Open(7, key));
    CProjFile& project = *mng.Projects().Find(7, key);
    ScriptedPool pool(nullptr, Script{{}, 0});  // its workers hold what they get
    const CString twice = HandOneBlockTwice(mng, project, pool);
    ASSERT_FALSE(twice.IsEmpty());
    const CString other = twice == L"1.block" ? L"2.block" : L"1.block";
    auto result = [&](const CString& item) {
        tagProcessRet ret;
        ret.nRet = PROCESS_R_SUCCESS;
        ret.eStage = item == kCommonItem ? STAGE_COMMON : STAGE_BLOCK;
        ret.nProjId = 7;
        ret.strProjKey = key;
        ret.strBlockKey = item;
        ret.strResult = "output";
        return ret;
    };
    mng.SetProcessRet(result(twice));
    // A reading ahead runs on a thread of its own: waited for, within a bound.
    for (int wait = 0; wait < 1000 && serial.prepares < 1; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mng.SetProcessRet(result(twice));
    EXPECT_EQ(project.nResults, 1);
    EXPECT_EQ(serial.prepares, 1);
    ASSERT_TRUE(WaitForText(Srv(), "[分块状态]--7--" + os::text::ToUtf8(twice) + "--本地--该分块结果被遗弃--状态3"));

    std::thread first([&] { mng.SetProcessRet(result(kCommonItem)); });
    std::thread second([&] { mng.SetProcessRet(result(other)); });
    first.join();
    second.join();
    EXPECT_EQ(project.nResults, 3);
    EXPECT_EQ(serial.merges, 1);
    EXPECT_GE(serial.prepares, 1);
    EXPECT_LE(serial.prepares, 2);
    EXPECT_EQ(serial.preparesAfterMerge, 0);
    EXPECT_EQ(ob.Count("log 合并结果文件开始"), 1u);
    EXPECT_EQ(ob.Count("log 已经处理3块/共3个分块"), 1u);
}

namespace {

// Serial files whose save of a block output first waits (bounded) for the worker that sent the result to be
// idle to the scheduler, when asked to, and notes what it found then: the worker's state and the progress
// reports come so far.
class HoldingSerialFiles : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString&, const CString&, const std::string&) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitForIdle && worker->State() != S_IDLE && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        idleAtSave = worker->State() == S_IDLE;
        progressAtSave = static_cast<int>(recorder->Count("log 进行中"));
        ++saves;
        return true;
    }
    bool MergeAndUpload(const MergeRequest&, MergeOutput&) override { return true; }
    void SetObserver(IKVXSchedulerOb*) override {}
    bool waitForIdle = false;
    CCrunchMng* worker = nullptr;
    const ProcessRecorder* recorder = nullptr;
    std::atomic<bool> idleAtSave{false};
    std::atomic<int> progressAtSave{-1};
    std::atomic<int> saves{0};
};

}  // namespace

// A successful result's item is marked done first; the worker's answer to the status query the result
// sent, when it is the next message, is taken before the output is stored (a new file), so the worker is
// idle, and can take its next item, while the save runs. Another message before the answer keeps its
// place: the result is stored first, then that message is handled.
TEST_F(Queue, AWorkerIsIdleWhileItsResultIsStored)
{
    using namespace ScriptedWorkerKit;
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool idleAtSave;
        int progressAtSave;
    };
    const Case cases[] = {
        {"the status answer next", {Answer::Result}, true, 0},
        {"a progress report before it", {Answer::Result, Answer::Progress}, false, 0},
    };
    int id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wchar_t* const key = L"92eb5ffee6ae2fec3ad71c777531578f";
        ++id;
        HoldingSerialFiles serial;
        SetNeighbours({&serial, &upload_, nullptr});
        UseOwnFolder();
        CSchedulerMng mng(Services());
        ProcessRecorder ob;
        mng.SetObserver(&ob);
        mng.OpenProject(Open(id, key));
        CProjFile& project = *mng.Projects().Find(id, key);
        WorkerTree::WriteBlocks(id, key, 2, 3);
        ScriptedPool pool(&mng, Script{c.answers, 0});
        CCrunchMng* worker = pool.StartNewWorker();
        ASSERT_NE(worker, nullptr);
        serial.worker = worker;
        serial.recorder = &ob;
        serial.waitForIdle = c.idleAtSave;
        CString code;
        ASSERT_TRUE(mng.Blocks().DispatchOne(project, pool, code));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((project.nResults < 1 || worker->State() != S_IDLE) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(serial.saves, 1);
        EXPECT_EQ(project.nResults, 1);
        EXPECT_EQ(serial.idleAtSave, c.idleAtSave);
        EXPECT_EQ(serial.progressAtSave, c.progressAtSave);
        EXPECT_EQ(worker->State(), S_IDLE);
        EXPECT_EQ(ob.Count("log 进行中"), c.answers.size() - 1);
        pool.ReleaseAll();
        SetNeighbours({nullptr, &upload_, nullptr});
    }
}

// An item handed out twice: a failure of one hand-out after the other's success, or a pause of one while the
// other runs on, is that run's only (discarded with its line): the project does not fail, the item does not
// go out a third time, and the other's success counts. A failure while the other runs on fails the project
// (that run may never end), as does a failure of an item out once.
TEST_F(Queue, AFailureOrPauseOfOneOfTwoHandOutsLeavesTheItemToTheOther)
{
    using namespace ScriptedWorkerKit;
    struct Case {
        const char* what;
        std::vector<int> twice;  // the results of the item handed out twice, in order
        int once;                // the result of an item out once, PROCESS_R_NONE for none
        bool failed;
        int results;
        const char* discarded;  // the source in the discard line, none for none
    };
    const Case cases[] = {
        {"a failure while the other runs on", {PROCESS_R_FAILED}, PROCESS_R_NONE, true, 0, nullptr},
        {"a pause, then the other's success", {PROCESS_R_PAUSED, PROCESS_R_SUCCESS}, PROCESS_R_NONE, false, 1, ",g:g"},
        {"a success, then the other's failure",
         {PROCESS_R_SUCCESS, PROCESS_R_FAILED},
         PROCESS_R_NONE,
         false,
         1,
         "本地"},
        {"the failure of an item out once", {}, PROCESS_R_FAILED, true, 0, nullptr},
    };
    KeepingSerialFiles serial;
    SetNeighbours({&serial, &upload_, nullptr});
    const wchar_t* const key = L"0cc175b9c0f1b6a831c399e269772661";
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        UseOwnFolder();
        CSchedulerMng mng(Services());
        mng.OpenProject(Open(id, key));
        CProjFile& project = *mng.Projects().Find(id, key);
        ScriptedPool pool(nullptr, Script{{}, 0});  // its workers hold what they get
        const CString twice = HandOneBlockTwice(mng, project, pool);
        ASSERT_FALSE(twice.IsEmpty());
        const CString other = twice == L"1.block" ? L"2.block" : L"1.block";
        auto result = [&](const CString& item, int nRet) {
            tagProcessRet ret;
            ret.nRet = static_cast<KVX_PROCESS_RESULT>(nRet);
            ret.eStage = STAGE_BLOCK;
            ret.nProjId = id;
            ret.strProjKey = key;
            ret.strBlockKey = item;
            ret.strErrorCode = L"07050001";
            ret.strResult = "output";
            return ret;
        };
        for (const int nRet : c.twice) mng.SetProcessRet(result(twice, nRet));
        if (c.once != PROCESS_R_NONE) mng.SetProcessRet(result(other, c.once));
        EXPECT_EQ(project.nResults, c.results);
        EXPECT_EQ(project.State() == PROJ_FAILED, c.failed);
        for (const CBlockFile& item : mng.Blocks().Items(project)) {
            if (item.name != twice) continue;
            EXPECT_EQ(item.state, c.twice.empty() ? BLOCK_HANDED_OUT : BLOCK_DONE);
        }
        if (c.discarded) {
            EXPECT_TRUE(WaitForText(Srv(), "[分块状态]--" + std::to_string(id) + "--" + os::text::ToUtf8(twice) + "--" +
                                               c.discarded + "--该分块结果被遗弃"));
        }
    }
}

// The merge is read ahead while results are still to come: at every result but the last, which merges,
// wherever the common processing's comes among them (in rebar the blocks run on after it, in civil works it
// comes last).
TEST_F(Queue, TheMergeIsReadAheadAtEveryResultButTheLast)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> results;  // in the order they come
        std::vector<int> prepares;            // the readings ahead once each has come
    };
    const Case cases[] = {
        {"the common processing last", {L"1.block", L"2.block", L"3.block", kCommonItem}, {1, 2, 3, 3}},
        {"blocks after the common processing", {L"1.block", kCommonItem, L"2.block", L"3.block"}, {1, 2, 3, 3}},
        {"the common processing first", {kCommonItem, L"1.block", L"2.block", L"3.block"}, {1, 2, 3, 3}},
    };
    const wchar_t* const key = L"92eb5ffee6ae2fec3ad71c777531578f";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepingSerialFiles serial;
        SetNeighbours({&serial, &upload_, nullptr});
        UseOwnFolder();
        {
            CSchedulerMng mng(Services());
            mng.OpenProject(Open(7, key));
            CProjFile& project = *mng.Projects().Find(7, key);
            WorkerTree::WriteBlocks(7, key, 3);
            ScriptedWorkerKit::ScriptedPool pool(nullptr, ScriptedWorkerKit::Script{{}, 0});
            CString code;
            for (int i = 0; i < 4; ++i) ASSERT_TRUE(mng.Blocks().DispatchOne(project, pool, code)) << i;
            for (std::size_t i = 0; i < c.results.size(); ++i) {
                tagProcessRet ret;
                ret.nRet = PROCESS_R_SUCCESS;
                ret.eStage = CString(c.results[i]) == kCommonItem ? STAGE_COMMON : STAGE_BLOCK;
                ret.nProjId = 7;
                ret.strProjKey = key;
                ret.strBlockKey = c.results[i];
                ret.strResult = "output";
                mng.SetProcessRet(ret);
                // A reading ahead runs on a thread of its own: waited for, within a bound.
                for (int wait = 0; wait < 1000 && serial.prepares < c.prepares[i]; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                EXPECT_EQ(serial.prepares, c.prepares[i]) << i;
            }
            EXPECT_EQ(serial.merges, 1);
        }
        // The project's folders go for the next case.
        os::DeleteTree(GetSchedulerPath().GetProjectDir(7, key));
    }
    SetNeighbours({nullptr, &upload_, nullptr});
}

namespace {

// Serial files whose merge fills the upload folder as the library's does: the tables, the caller told of them,
// the serial rows' table, the caller told the folder is complete (where `tells`); then it waits (within a bound)
// for the result package to be packed beside the work folder, and notes whether it was before its answer.
class FolderFillingSerialFiles : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString&, const CString&, const std::string&) override { return true; }
    bool MergeAndUpload(const MergeRequest& request, MergeOutput&) override
    {
        for (int i = 0; i < 6; ++i)
            os::WriteFile(request.uploadDir + CString::Formatted(L"KEY.table%d", i),
                          std::string(3000 + 500 * i, static_cast<char>('a' + i)));
        if (request.tablesWritten) request.tablesWritten();
        if (!succeeds) return false;
        os::WriteFile(request.uploadDir + L"KEY.serialfile_data", "9\tNEW\r\n");
        if (!tells) return true;
        if (request.folderComplete) request.folderComplete();
        const CString workDir = GetSchedulerPath().GetProjectDir(request.agentId, request.projKey);
        const CString reference = workDir + L"reference.rar";
        const std::string packed = PackFolderInto(L"uploadfile", workDir, reference) == reference
                                       ? TestKit::FileBytes(os::NativePath(reference))
                                       : std::string("no reference");
        os::DeleteFile(reference);
        for (int wait = 0; wait < 2000 && !packedBeforeAnswer; ++wait) {
            packedBeforeAnswer = TestKit::FileBytes(os::NativePath(ResultPackAhead::AsidePath(workDir))) == packed;
            if (!packedBeforeAnswer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void SetObserver(IKVXSchedulerOb*) override {}
    bool succeeds = true;
    bool tells = true;
    bool packedBeforeAnswer = false;
};

}  // namespace

// The result package is packed as soon as the merge has made its folder whole, before the merge's answer and the
// submission: it is the package uploaded, the folder's pack. A merge that fails after its tables leaves no
// package; one that answers without telling of its folder has it packed by the submission as before.
TEST_F(Queue, TheResultPackageIsPackedOnceTheMergeHasMadeItsFolderWhole)
{
    const struct {
        const char* what;
        bool succeeds, tells;
        bool packedBeforeAnswer;
    } cases[] = {
        {"the merge tells of its folder", true, true, true},
        {"the merge fails after its tables", false, false, false},
        {"the merge answers without telling", true, false, false},
    };
    const wchar_t* const key = L"a87ff679a2f3e71d9181a67b7542122c";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FolderFillingSerialFiles serial;
        serial.succeeds = c.succeeds;
        serial.tells = c.tells;
        SetNeighbours({&serial, &upload_, nullptr});
        UseOwnFolder();
        upload_ = ScriptedUpload();
        const CString workDir = GetSchedulerPath().GetProjectDir(7, key);
        {
            CSchedulerMng mng(Services());
            mng.Agent().SetPollTiming(1, 60000);
            mng.OpenProject(Open(7, key));
            CProjFile& project = *mng.Projects().Find(7, key);
            WorkerTree::WriteBlocks(7, key, 1);
            ScriptedWorkerKit::ScriptedPool pool(nullptr, ScriptedWorkerKit::Script{{}, 0});
            CString code;
            for (int i = 0; i < 2; ++i) ASSERT_TRUE(mng.Blocks().DispatchOne(project, pool, code)) << i;
            for (const wchar_t* item : {L"1.block", kCommonItem}) {
                tagProcessRet ret;
                ret.nRet = PROCESS_R_SUCCESS;
                ret.eStage = CString(item) == kCommonItem ? STAGE_COMMON : STAGE_BLOCK;
                ret.nProjId = 7;
                ret.strProjKey = key;
                ret.strBlockKey = item;
                ret.strResult = "output";
                mng.SetProcessRet(ret);
            }
            EXPECT_EQ(serial.packedBeforeAnswer, c.packedBeforeAnswer);
            EXPECT_EQ(upload_.keys.size(), c.succeeds ? 1u : 0u);
            std::vector<std::string> packages;
            for (const os::FindEntry& e : os::FindFiles(workDir + L"*"))
                if (e.name.Find(L"uploadfile.") == 0) packages.push_back(os::NativePath(e.name));
            EXPECT_EQ(packages, c.succeeds ? std::vector<std::string>{"uploadfile.rar"} : std::vector<std::string>{});
            if (c.succeeds) {
                const CString reference = W(Root()) + L"/reference.rar";
                ASSERT_EQ(PackFolderInto(L"uploadfile", workDir, reference), reference);
                EXPECT_EQ(upload_.record.localPath, workDir + L"uploadfile.rar");
                EXPECT_EQ(TestKit::FileBytes(os::NativePath(workDir + L"uploadfile.rar")),
                          TestKit::FileBytes(os::NativePath(reference)));
                os::DeleteFile(reference);
            }
        }
        os::DeleteTree(workDir);
    }
    SetNeighbours({nullptr, &upload_, nullptr});
}

// One project's merge is read ahead at a time: while it is, another project's results read nothing ahead (a
// reading of the other would undo it, and the next result of the first read it all again); once its merge has
// started, or it has failed, the other reads ahead.
TEST_F(Queue, AnotherProjectReadsAheadOnlyOnceTheFirstHasMergedOrFailed)
{
    struct Case {
        const char* what;
        int firstsLast;  // the first project's last result
    };
    const Case cases[] = {{"the first merges", PROCESS_R_SUCCESS}, {"the first fails", PROCESS_R_FAILED}};
    const wchar_t* const first = L"8277e0910d750195b448797616e091ad";
    const wchar_t* const second = L"e1671797c52e15f763380b45e841ec32";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeepingSerialFiles serial;
        SetNeighbours({&serial, &upload_, nullptr});
        UseOwnFolder();
        {
            CSchedulerMng mng(Services());
            ScriptedWorkerKit::ScriptedPool pool(nullptr, ScriptedWorkerKit::Script{{}, 0});
            for (const auto& [id, key] : {std::pair{11, first}, std::pair{12, second}}) {
                mng.OpenProject(Open(id, key));
                CProjFile& project = *mng.Projects().Find(id, key);
                WorkerTree::WriteBlocks(id, key, 2);
                CString code;
                for (int i = 0; i < 3; ++i) ASSERT_TRUE(mng.Blocks().DispatchOne(project, pool, code)) << i;
            }
            const auto result = [&](int id, const wchar_t* key, const wchar_t* item, int nRet) {
                tagProcessRet ret;
                ret.nRet = static_cast<KVX_PROCESS_RESULT>(nRet);
                ret.eStage = CString(item) == kCommonItem ? STAGE_COMMON : STAGE_BLOCK;
                ret.nProjId = id;
                ret.strProjKey = key;
                ret.strBlockKey = item;
                ret.strErrorCode = L"07050001";
                ret.strResult = "output";
                mng.SetProcessRet(ret);
            };
            // Readings ahead run on a thread of their own: waited for, within a bound.
            const auto waitFor = [&](std::size_t readings, int bound) {
                for (int wait = 0; wait < bound && serial.Prepared().size() < readings; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            };
            result(11, first, L"1.block", PROCESS_R_SUCCESS);
            waitFor(1, 1000);
            result(12, second, L"1.block", PROCESS_R_SUCCESS);
            waitFor(2, 50);  // a reading of the second would come at once
            EXPECT_EQ(serial.Prepared(), std::vector<CString>{first});
            result(11, first, L"2.block", PROCESS_R_SUCCESS);
            result(11, first, kCommonItem, c.firstsLast);
            const std::vector<CString> readBefore = serial.Prepared();
            const std::size_t before = readBefore.size();
            EXPECT_EQ(std::count(readBefore.begin(), readBefore.end(), CString(second)), 0);
            result(12, second, L"2.block", PROCESS_R_SUCCESS);
            // A failure lets another project read ahead at once, so the first's reading of its second block may
            // still come after it (at most that one, and before the second's: the readings run one at a time).
            for (int wait = 0; wait < 1000 && serial.Prepared().back() != second; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::vector<CString> prepared = serial.Prepared();
            ASSERT_GE(prepared.size(), before + 1);
            ASSERT_LE(prepared.size(), before + 2);
            EXPECT_EQ(prepared.back(), second);
            if (prepared.size() == before + 2) {
                EXPECT_EQ(prepared[before], CString(first));
            }
            EXPECT_EQ(serial.merges, c.firstsLast == PROCESS_R_SUCCESS ? 1 : 0);
        }
        for (const auto& [id, key] : {std::pair{11, first}, std::pair{12, second}})
            os::DeleteTree(GetSchedulerPath().GetProjectDir(id, key));
    }
    SetNeighbours({nullptr, &upload_, nullptr});
}

// A peer's block result that cannot go back to its owner (remote mode is off here): the request
// fails in this node alone with its code, no server hears of the owner's project and its public
// data stay; the result is kept as "Res-" + item, and a save that fails is written.
TEST_F(Queue, APeersResultThatCannotBeSentFailsTheRequestHereOnly)
{
    RefusingSerialFiles serial;
    RecordingPublicFile pub;
    SetNeighbours({&serial, &upload_, &pub});
    CSchedulerMng mng(Services());
    ProcessRecorder ob;
    mng.SetObserver(&ob);
    const std::string key = "0123456789abcdef0123456789abcdef";
    CTCPPacket packet;
    packet.nProjId = 7;
    packet.strProjKey = W(key);
    packet.eStage = STAGE_BLOCK;
    const std::string zip = Root() + "pub.zip";
    ASSERT_TRUE(TestKit::WriteZip(zip, {{"a.txt", "public"}}));
    packet.strData = TestKit::FileBytes(zip);
    ASSERT_TRUE(mng.AcceptProject(packet, "127.0.0.9"));
    packet.strBlockKey = L"b1.blk";
    packet.strData = "block bytes";
    ASSERT_TRUE(mng.AcceptBlockTask(packet, "127.0.0.9"));
    CProjFile* project = mng.Projects().Find(7, W(key));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(WaitForText(Srv(), "[保存分块文件]--7--b1.blk--127.0.0.9"));  // the task is kept all the same
    pub.calls.clear();
    serial.names.clear();  // the block task's file

    tagProcessRet ret = Failure(7, W(key).c_str(), L"");
    ret.nRet = PROCESS_R_SUCCESS;
    ret.strBlockKey = L"b1.blk";
    ret.strResult = "output";
    mng.SetProcessRet(ret);

    EXPECT_EQ(ob.Infos(), std::vector<std::string>{"info 2 06050002"});
    EXPECT_EQ(project->State(), PROJ_FAILED);
    EXPECT_TRUE(mng.Blocks().Items(*project).empty());
    EXPECT_TRUE(web_.statuses.empty());
    EXPECT_TRUE(web_.errors.empty());
    EXPECT_TRUE(pub.calls.empty());
    EXPECT_EQ(serial.names, std::vector<CString>{L"Res-b1.blk"});
    ASSERT_TRUE(WaitForText(Srv(), "[保存结果文件]--7--b1.blk--失败"));
    EXPECT_NE(Text(Srv()).find("[发送结果]--7--b1.blk--127.0.0.9--发送失败"), std::string::npos);
    SetNeighbours({nullptr, &upload_, nullptr});
}

// A failed preprocessing releases the project's public-files folder and leaves it released; a
// successful one opens it again; the monitor hears of the public data whatever the result.
// The project's server addresses are asked on a thread of their own while its package unpacks; the
// preprocessing's start takes that answer. So the service hears the addresses once, before the
// extraction state, and a failed answer fails the start as the start's own call did: with its code, its
// line and no extraction state sent. (No worker can start in this folder: a start that gets past the
// state fails for want of one.)
TEST_F(Queue, TheServerAddressesAskedAtTheOpenAreTheStartsOwnAnswer)
{
    struct Case {
        bool serverInfoOk;
        const char* code;
        int stateCalls;  // extraction states set at the start (the failure's own comes after)
    };
    const Case cases[] = {{false, "06050002", 0}, {true, "07050001", 1}};
    // Nor does the bare name find one along the search path.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", Root().c_str(), 1);
    const std::string zip = Root() + "project.zip";
    ASSERT_TRUE(TestKit::WriteZip(zip, {{"Project.qvim", "model"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        web_.servers.clear();
        web_.statuses.clear();
        web_.serverInfoOk = c.serverInfoOk;
        UseOwnFolder();
        ProcessRecorder ob;
        {
            CSchedulerMng mng(Services());
            mng.SetObserver(&ob);
            StOpenProject p = Open(3, L"k3");
            p.strPackPath = W(zip);
            p.strServer1 = L"http://s";
            p.strServer2 = L"user";
            p.strServer3 = L"secret";
            p.strServer4 = L"1001";
            ASSERT_TRUE(mng.OpenProject(p));
            int error = 0;
            ASSERT_TRUE(mng.StartSchedulingThread(error));
            ASSERT_TRUE(ob.WaitForInfos(1, 30));
        }  // the manager's end waits for its thread, which sets the failure's state after telling the observer
        EXPECT_EQ(ob.Infos(), std::vector<std::string>{std::string("info 2 ") + c.code});
        ASSERT_EQ(web_.servers.size(), 1u);
        EXPECT_EQ(web_.servers[0].agentId, 3);
        EXPECT_EQ(web_.servers[0].projKey, CString(L"k3"));
        EXPECT_EQ(web_.servers[0].platformUrl, CString(L"http://s"));
        EXPECT_EQ(web_.servers[0].enterpriseId, CString(L"1001"));
        ASSERT_EQ(web_.statuses.size(), static_cast<std::size_t>(c.stateCalls + 1));
        if (c.stateCalls) {
            EXPECT_EQ(web_.statuses[0].status, 0);
        }
        EXPECT_EQ(web_.statuses.back().status, -1);
        EXPECT_EQ(web_.statuses.back().errorCode, CString(W(c.code)));
        if (!c.serverInfoOk) {
            EXPECT_TRUE(WaitForText(Srv(), "[服务调用]--获得工程的服务调用失败"));
        }
    }
    setenv("PATH", savedPath.c_str(), 1);
}

// Serial files that count the loads asked ahead.
class LoadingSerialFiles : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString&, const CString&, const std::string&) override { return true; }
    bool MergeAndUpload(const MergeRequest&, MergeOutput&) override { return true; }
    void LoadAhead() override { ++loads; }
    void SetObserver(IKVXSchedulerOb*) override {}
    int loads = 0;
};

// The merge's libraries are asked to load once a preprocessing has succeeded, while its items run: the
// exported model's only item is its last, whose result loaded them on the way to the merge.
TEST_F(Queue, TheMergesLibrariesLoadOnceThePreprocessingHasSucceeded)
{
    const struct Case {
        const char* what;
        KVX_PROCESS_RESULT result;
        int loads;
    } cases[] = {{"succeeded", PROCESS_R_SUCCESS, 1}, {"failed", PROCESS_R_FAILED, 0}};
    const wchar_t* const key = L"4a8a08f09d37b73795649038408b5f33";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadingSerialFiles serial;
        SetNeighbours({&serial, &upload_, nullptr});
        {
            CSchedulerMng mng(Services());
            mng.OpenProject(Open(7, key));
            CProjFile& project = *mng.Projects().Find(7, key);
            project.nStage = PRE_HANDED_OUT;
            tagProcessRet ret = Failure(7, key, L"02010001");
            ret.nRet = c.result;
            ret.eStage = STAGE_PREPROCESS;
            mng.SetProcessRet(ret);
            EXPECT_EQ(serial.loads, c.loads);
        }
        os::DeleteTree(GetSchedulerPath().GetProjectDir(7, key));
    }
    SetNeighbours({nullptr, &upload_, nullptr});
}

TEST_F(Queue, AFailedPreprocessingLeavesThePublicFilesReleased)
{
    CSchedulerMng mng(Services());
    ProcessRecorder ob;
    mng.SetObserver(&ob);
    mng.OpenProject(Open(1, L"k1"));
    mng.OpenProject(Open(2, L"k2"));
    IKVXPublicFile* service = GetKVXPublicFile();
    auto preprocessed = [&](int id, const wchar_t* key, KVX_PROCESS_RESULT result) {
        CProjFile* project = mng.Projects().Find(id, key);
        project->nStage = PRE_HANDED_OUT;
        tagProcessRet ret = Failure(id, key, L"02010001");
        ret.nRet = result;
        ret.eStage = STAGE_PREPROCESS;
        mng.SetProcessRet(ret);
        std::shared_ptr<IPubBIMExMng> manager;
        return service->GetBIMExtend(project->PubFilesDir(), manager);
    };
    EXPECT_FALSE(preprocessed(1, L"k1", PROCESS_R_FAILED));
    service->ReleaseProject(mng.Projects().Find(2, L"k2")->PubFilesDir());
    EXPECT_TRUE(preprocessed(2, L"k2", PROCESS_R_SUCCESS));
    EXPECT_EQ(ob.Count("log 加载公共资源结束"), 2u);
    EXPECT_EQ(ob.Count("log 预处理失败"), 1u);
}
