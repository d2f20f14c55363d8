// A stand-in processing module for the worker's tests. KvxTestStandIn serves every stage (it
// offers all three stage interfaces, so one library can be named for several stages) and does
// what the test's script says; KvxTestWrongKind (WRONG_KIND) offers no stage interface at all.
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "Crunch/ProcessModule.h"
#include "StandInScript.h"

namespace {

// Objects made by this library in this process: tests read it from the results.
std::atomic<int> gMade{0};

class StandInBase : public IKVXBaseModule {
public:
    ~StandInBase() override
    {
        m_pause = true;
        if (m_thread.joinable()) m_thread.join();
    }
    void SetSchedulerOb(IKVXSchedulerOb* pOb) override { m_ob = pOb; }
    bool Start() override
    {
        if (m_status != S_IDLE || m_thread.joinable()) return false;
        m_status = S_RUN;
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    bool Pause() override
    {
        m_pause = true;
        return true;
    }
    void SetProjectId(int nProjId) override { m_projId = nProjId; }
    void SetProjectMd5(const CString& strProjKey) override { m_projKey = strProjKey; }
    int GetDiscipline() override { return DISCIPLINE_TJ; }
    int GetModuleKind() override { return m_stage; }
    int GetStatus() override { return m_status; }

protected:
    int m_stage = STAGE_NONE;
    CString m_blockKey;
    // What the setters gave, answered in the result's texts so tests see what reached the module.
    CString m_given1;
    CString m_given2;

private:
    void Run()
    {
        // A preprocessing is named by its project key, a block or common run by its block key.
        const CString item = m_stage == STAGE_PREPROCESS ? m_projKey : m_blockKey;
        const StandIn::ItemScript script = StandIn::ScriptFor(item);
        m_ob->OnProcStatus(m_projId, m_projKey, L"开始:" + item);
        tagProcessRet ret;
        ret.nRet = PROCESS_R_SUCCESS;
        ret.eStage = static_cast<KVX_PROC_STAGE>(m_stage);
        ret.nProjId = m_projId;
        ret.strProjKey = m_projKey;
        ret.strBlockKey = m_blockKey;
        ret.strResult = "made=" + std::to_string(gMade.load());
        if (script.action == L"crash") {
            std::raise(SIGSEGV);
        } else if (script.action == L"fail") {
            ret.nRet = PROCESS_R_FAILED;
            ret.strErrorCode = script.code;
            ret.strErrorTitle = script.title;
            ret.strErrorText = script.text;
        } else if (script.action == L"run") {
            while (!m_pause) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ret.nRet = PROCESS_R_PAUSED;
        } else if (script.action == L"sleep") {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.sleepMs);
            while (!m_pause && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_stage == STAGE_PREPROCESS) ret.nExtValue = 1;
        ret.strExtValue1 = m_given1;
        ret.strExtValue2 = m_given2;
        m_ob->SetProcessRet(ret);
        m_status = S_IDLE;
    }

    IKVXSchedulerOb* m_ob = nullptr;
    std::thread m_thread;
    std::atomic<int> m_status{S_IDLE};
    std::atomic<bool> m_pause{false};
    int m_projId = 0;
    CString m_projKey;
};

#ifdef WRONG_KIND
using StandInModule = StandInBase;
#else
class StandInModule final : public StandInBase,
                            public IKVXPreprocessModule,
                            public IKVXBlockModule,
                            public IKVXCommonModule {
public:
    // Preprocessing: the project path and the workspace. Block: the public-files folder and the
    // four server texts; common: the server texts.
    void SetProjectPath(const CString& strProjPath) override
    {
        m_stage = STAGE_PREPROCESS;
        m_given1 = strProjPath;
    }
    void SetWorkPath(const CString& strWorkPath) override { m_given2 = strWorkPath; }
    void SetBlockData(const std::string&) override { m_stage = STAGE_BLOCK; }
    void SetInputData(const std::string&) override { m_stage = STAGE_COMMON; }
    // Both stage interfaces name this one.
    void SetBlockKey(const CString& strBlockKey) override { m_blockKey = strBlockKey; }
    void SetPubFilesDir(const CString& strPubFilesDir) override { m_given1 = strPubFilesDir; }
    void SetServerInfo(const CString* pServerInfo) override
    {
        for (int i = 0; i < 4; ++i) m_given2 += pServerInfo[i] + L";";
    }
};
#endif

}  // namespace

IKVXBaseModule* GetBaseModule()
{
    ++gMade;
    return new StandInModule;
}
