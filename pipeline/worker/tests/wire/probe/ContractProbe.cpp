// A common-processing module for the contract test: loaded as a library of its own, so the
// worker's dynamic_cast and the calls through the interfaces cross a library boundary.
#include <thread>

#include "Crunch/ProcessModule.h"

namespace {

class ProbeModule final : public IKVXBaseModule, public IKVXCommonModule {
public:
    ~ProbeModule() override
    {
        if (m_thread.joinable()) m_thread.join();
    }
    void SetSchedulerOb(IKVXSchedulerOb* pOb) override { m_ob = pOb; }
    bool Start() override
    {
        if (m_thread.joinable()) return false;
        m_status = S_RUN;
        m_thread = std::thread([this] {
            m_ob->OnProcStatus(m_projId, m_projKey, L"开始");
            tagProcessRet ret;
            ret.nRet = PROCESS_R_SUCCESS;
            ret.eStage = STAGE_COMMON;
            ret.nProjId = m_projId;
            ret.strProjKey = m_projKey;
            ret.strBlockKey = m_blockKey;
            ret.strResult = m_input;
            // The four server texts as the module was given them.
            for (int i = 0; i < 4; ++i) ret.strErrorText += m_servers[i] + L";";
            m_ob->SetProcessRet(ret);
            m_status = S_IDLE;
        });
        return true;
    }
    bool Pause() override { return true; }
    void SetProjectId(int nProjId) override { m_projId = nProjId; }
    void SetProjectMd5(const CString& strProjKey) override { m_projKey = strProjKey; }
    int GetDiscipline() override { return DISCIPLINE_TJ; }
    int GetModuleKind() override { return STAGE_COMMON; }
    int GetStatus() override { return m_status; }

    void SetInputData(const std::string& strInputData) override { m_input = strInputData; }
    void SetBlockKey(const CString& strBlockKey) override { m_blockKey = strBlockKey; }
    void SetServerInfo(const CString* pServerInfo) override
    {
        for (int i = 0; i < 4; ++i) m_servers[i] = pServerInfo[i];
    }

private:
    IKVXSchedulerOb* m_ob = nullptr;
    std::thread m_thread;
    int m_status = S_IDLE;
    int m_projId = 0;
    CString m_projKey;
    CString m_blockKey;
    std::string m_input;
    CString m_servers[4];
};

}  // namespace

IKVXBaseModule* GetBaseModule() { return new ProbeModule; }
