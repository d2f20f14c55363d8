// A service add-in for the data layer's road tests: "Login" answers by the user name it is given,
// "ValidInfo" hands out an input of the wrong kind (under the suffix "fake/validation" one of its
// own kind, and its Run gives -1), "ExitOrOnLine" always succeeds,
// "JudgeSLProjExist" runs with -1 and counts reads of its output, "AddKVXOperLogsServ" hands out no
// input until FakeOfferFunctionLog switches it on and keeps the functions it sent, and two audit
// reports: "GetEVChartData" hands out an output of the wrong kind, and "GetDeptQDDEQtyAndPriceByTime"
// (the by-time report under a key without its "Serv") answers one record; nothing else is offered.
// Every Run is counted per key.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ServiceCore/WSAddin.h"
#include "SvcActivityLog/ActivityLogServices.h"
#include "SvcAudit/AuditServices.h"
#include "SvcProject/ProjectServices.h"
#include "SvcUser/SignInServices.h"

namespace {

std::mutex g_mutex;
std::map<CString, int> g_runs;
CString g_suffix;  // as the core gave it

bool ValidationMode()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_suffix == L"fake/validation";
}

void CountRun(const CString& key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_runs[key];
}

class CPlainInput : public NORQ_WSNS::IInput {
public:
    explicit CPlainInput(CString key) : m_key(std::move(key)) {}
    CString GetName() override { return m_key; }

private:
    CString m_key;
};

class CPlainOutput : public NORQ_WSNS::IOutput {
public:
    explicit CPlainOutput(CString key) : m_key(std::move(key)) {}
    CString GetName() override { return m_key; }

private:
    CString m_key;
};

class CFakeServ : public NORQ_WSNS::IWebServ {
public:
    CFakeServ(CString key, NORQ_WSNS::IInput* in, NORQ_WSNS::IOutput* out) : m_key(std::move(key)), m_in(in), m_out(out)
    {}
    CString GetName() override { return m_key; }
    NORQ_WSNS::IInput* GetInput() override { return m_in.get(); }
    NORQ_WSNS::IOutput* GetOutput() override { return m_out.get(); }
    int Run() override
    {
        CountRun(m_key);
        return RunResult();
    }

protected:
    virtual int RunResult() { return 1; }

    CString m_key;
    std::unique_ptr<NORQ_WSNS::IInput> m_in;
    std::unique_ptr<NORQ_WSNS::IOutput> m_out;
};

class CFakeLoginIn : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInLogin {
public:
    CString GetName() override { return NORQ_WSNS::kServLogin; }
    void SetUserName(const std::wstring& s) override { m_user = s; }
    void SetPassword(const std::wstring&) override {}
    void SetInnetIp(const std::wstring&) override {}
    void SetEnterpriseId(const std::wstring&) override {}
    void SetHardwareCodes(const std::wstring&, bool) override {}
    void SetVersion(const std::wstring&) override {}

    std::wstring m_user;
};

class CFakeLoginOut : public NORQ_WSNS::IOutput, public NORQ_WSNS::IWSOutLogin {
public:
    explicit CFakeLoginOut(CFakeLoginIn* in) : m_in(in) {}
    CString GetName() override { return NORQ_WSNS::kServLogin; }
    int GetLoginResult(int* pUserId, int* pSessionTimeout, CString* pRoleName, CString* pUpConfig,
                       int* pStatus) override
    {
        if (m_in->m_user == L"noanswer") return NORQ_WSNS::kNoResult;
        if (m_in->m_user == L"status2") return *pStatus = 2, 0;
        if (m_in->m_user == L"status9") return *pStatus = 9, 0;
        *pUserId = 42;
        *pSessionTimeout = 20;
        *pRoleName = L"测试员";
        *pUpConfig = L"01003001";
        return 1;
    }

private:
    CFakeLoginIn* m_in;
};

class CFakeLoginServ : public CFakeServ {
public:
    CFakeLoginServ() : CFakeServ(NORQ_WSNS::kServLogin, new CFakeLoginIn, nullptr)
    {
        m_out.reset(new CFakeLoginOut(static_cast<CFakeLoginIn*>(m_in.get())));
    }

protected:
    int RunResult() override
    {
        const std::wstring& user = static_cast<CFakeLoginIn*>(m_in.get())->m_user;
        if (user == L"minus") return -1;
        if (user == L"zero") return 0;
        return 1;
    }
};

class CFakeValidIn : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInValidInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServValidInfo; }
    void SetUserName(const std::wstring&) override {}
    void SetPassword(const std::wstring&) override {}
};

// ValidInfo's input is of the wrong kind, unless the suffix asks for the validation whose Run gives -1.
class CFakeValidInfoServ : public CFakeServ {
public:
    CFakeValidInfoServ()
        : CFakeServ(NORQ_WSNS::kServValidInfo, new CPlainInput(NORQ_WSNS::kServValidInfo),
                    new CPlainOutput(NORQ_WSNS::kServValidInfo))
    {}
    NORQ_WSNS::IInput* GetInput() override { return ValidationMode() ? &m_valid : m_in.get(); }

protected:
    int RunResult() override { return ValidationMode() ? -1 : 1; }

private:
    CFakeValidIn m_valid;
};

class CFakeExitIn : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInExitOrOnLine {
public:
    CString GetName() override { return NORQ_WSNS::kServExitOrOnLine; }
    void SetStatus(const std::wstring&) override {}
};

class CFakeJudgeSLIn : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInJudgeSLProjExist {
public:
    CString GetName() override { return NORQ_WSNS::kServJudgeSLProjExist; }
    void SetDeptId(int) override {}
    void SetMd5(const std::wstring&) override {}
    void SetProjAttr(const std::wstring&) override {}
    void SetProjSerialId(int) override {}
};

class CFakeJudgeSLOut : public NORQ_WSNS::IOutput, public NORQ_WSNS::IWSOutJudgeSLProjExist {
public:
    CString GetName() override { return NORQ_WSNS::kServJudgeSLProjExist; }
    int GetResult(CString& strWords) override
    {
        CountRun(L"JudgeSLProjExist.read");
        strWords = L"read";
        return 1;
    }
};

class CFakeMinusServ : public CFakeServ {
public:
    using CFakeServ::CFakeServ;

protected:
    int RunResult() override { return -1; }
};

bool g_logOffered = false;
CString g_logged;  // the functions sent, each followed by ";"

class CFakeLogIn : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSIn_addKVXOperLogs {
public:
    CString GetName() override { return NORQ_WSNS::kServAddKVXOperLogs; }
    void SetLogs(const std::list<StFunctionLog>& logs) override { m_logs = logs; }

    std::list<StFunctionLog> m_logs;
};

class CFakeLogServ : public CFakeServ {
public:
    CFakeLogServ()
        : CFakeServ(NORQ_WSNS::kServAddKVXOperLogs, new CFakeLogIn, new CPlainOutput(NORQ_WSNS::kServAddKVXOperLogs))
    {}
    NORQ_WSNS::IInput* GetInput() override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        return g_logOffered ? m_in.get() : nullptr;
    }

protected:
    int RunResult() override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (const StFunctionLog& log : static_cast<CFakeLogIn*>(m_in.get())->m_logs) g_logged += log.function + L";";
        return 1;
    }
};

class CFakeEVChartIn : public NORQ_WSNS::IInput, public NORQ_WSNS::IWS_InGetEVChartData {
public:
    CString GetName() override { return NORQ_WSNS::kServGetEVChartData; }
    void SetVDimFilters(const std::vector<AuditDimFilter>&) override {}
    void SetReportType(const std::wstring&) override {}
};

class CFakeByTimeIn : public NORQ_WSNS::IInput, public NORQ_WSNS::IWS_InGetDeptQDDEQtyAndPriceByTime {
public:
    CString GetName() override { return L"GetDeptQDDEQtyAndPriceByTime"; }
    void SetVDimFilters(const std::vector<AuditDimFilter>&) override {}
    void SetReportType(const std::wstring&) override {}
};

class CFakeByTimeOut : public NORQ_WSNS::IOutput, public NORQ_WSNS::IWS_OutGetDeptQDDEQtyAndPriceByTime {
public:
    CString GetName() override { return L"GetDeptQDDEQtyAndPriceByTime"; }
    bool GetResult(std::vector<AuditQDRecord*>& records) override
    {
        records.push_back(new AuditQDRecord);
        return true;
    }
};

class CFakeAddin : public NORQ_WSNS::IWSAddin {
public:
    CFakeAddin()
    {
        m_servs.emplace_back(new CFakeValidInfoServ);
        m_servs.emplace_back(new CFakeLoginServ);
        m_servs.emplace_back(new CFakeServ(NORQ_WSNS::kServExitOrOnLine, new CFakeExitIn,
                                           new CPlainOutput(NORQ_WSNS::kServExitOrOnLine)));
        m_servs.emplace_back(
            new CFakeMinusServ(NORQ_WSNS::kServJudgeSLProjExist, new CFakeJudgeSLIn, new CFakeJudgeSLOut));
        m_servs.emplace_back(new CFakeLogServ);
        m_servs.emplace_back(new CFakeServ(NORQ_WSNS::kServGetEVChartData, new CFakeEVChartIn,
                                           new CPlainOutput(NORQ_WSNS::kServGetEVChartData)));
        m_servs.emplace_back(new CFakeServ(L"GetDeptQDDEQtyAndPriceByTime", new CFakeByTimeIn, new CFakeByTimeOut));
    }
    int GetServCount() override { return static_cast<int>(m_servs.size()); }
    NORQ_WSNS::IWebServ* GetServ(unsigned int n) override { return m_servs.at(n).get(); }
    int GetServGrpCount() override { return 0; }
    NORQ_WSNS::IWebServGrp* GetServGrp(unsigned int) override { return nullptr; }
    void SetURLSuffix(const CString& strSuffix) override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_suffix = strSuffix;
    }

private:
    std::vector<std::unique_ptr<NORQ_WSNS::IWebServ>> m_servs;
};

}  // namespace

KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static CFakeAddin s_addin;
    return &s_addin;
}

// How often Run was called for the key.
KVX_EXTERN_C int FakeRunCount(const wchar_t* key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_runs.find(key);
    return it == g_runs.end() ? 0 : it->second;
}

// Switches the function-use service's input on (1) or off (0).
KVX_EXTERN_C void FakeOfferFunctionLog(int offered)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_logOffered = offered != 0;
}

// The functions the function-use service was handed, each followed by ";".
KVX_EXTERN_C const wchar_t* FakeLoggedFunctions()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    static CString s_copy;
    s_copy = g_logged;
    return s_copy.c_str();
}
