#include "KVXClient/LoginWorker.h"

#include <condition_variable>
#include <thread>

#include "CommonKit/FileUtils.h"
#include "KVXClient/DlgChCompany.h"
#include "Reservoir/DataSupport.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"
#include "uikit/UiThread.h"

namespace KVXClient {

namespace {

bool StartsWithNoCase(const CString& text, const wchar_t* prefix)
{
    const CString head = text.Left(static_cast<int>(wcslen(prefix)));
    return head.CompareNoCase(prefix) == 0;
}

}  // namespace

CString NormaliseServerAddress(const CString& address, bool* secure)
{
    CString server = address;
    bool https = false;
    if (StartsWithNoCase(server, L"http://") || StartsWithNoCase(server, L"http:\\\\")) {
        server = server.Mid(7);
    } else if (StartsWithNoCase(server, L"https://") || StartsWithNoCase(server, L"https:\\\\")) {
        // Typed as https: the address keeps its scheme, so the credentials never go in clear.
        https = true;
        server = server.Mid(8);
    }
    server.TrimRight(L' ');
    server.TrimLeft(L' ');
    server.TrimRight(L'\\');
    server.TrimRight(L'/');
    for (const wchar_t* scheme : {L"http://", L"https://", L"http:\\\\", L"https:\\\\"}) server.Replace(scheme, L"");
    if (secure) *secure = https;
    return server;
}

CString ServiceEndpointFor(const CString& address)
{
    if (address.IsEmpty()) return L"";
    bool https = false;
    const CString server = NormaliseServerAddress(address, &https);
    return CString(https ? L"https://" : L"http://") + server + L"/";
}

CString WriteServiceEndpointFor(const CString& address)
{
    if (address.IsEmpty()) return address;
    os::WritePrivateProfileString(L"wsurl", L"endpoint", ServiceEndpointFor(address),
                                  GetWaypoints()->GetUrlSettingFile());
    return NormaliseServerAddress(address);
}

void WriteDownloadEndpointsUnder(const std::wstring& management)
{
    const CString file = GetWaypoints()->GetUrlSettingFile();
    TKVX_TOOLBOX::RemoveFileReadOnlyAttribute(file);
    os::WritePrivateProfileString(L"download", L"endpoint", management + L"/fileDownload/pro", file);
    os::WritePrivateProfileString(L"download", L"endpoint3d", management + L"/fileDownload/3d", file);
    os::WritePrivateProfileString(L"download", L"endpointsl3d", management + L"/fileDownload/3dcockpit", file);
}

}  // namespace KVXClient

// One attempt's second step, shared by the waiting caller and the worker thread. An attempt that
// the watchdog abandoned keeps its own result, so a late answer never reaches a later attempt.
struct CLoginWorker::Attempt {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    int result = kLoginSuccess;
};

CLoginWorker::CLoginWorker() : m_pLoginOper(GetLoginOperatorObj()) {}

CLoginWorker::~CLoginWorker() { WaitForAbandonedStep(); }

void CLoginWorker::WaitForAbandonedStep()
{
    // An abandoned second step ends within the add-ins' receive time-out; until then it owns the data
    // layer's sign-in objects and the user add-in's service object.
    if (m_secondStep.joinable()) m_secondStep.join();
    std::lock_guard<std::mutex> hold(m_serverLock);
    m_stepAbandoned = false;
    if (m_keptServer) Use(*m_keptServer);
    m_keptServer.reset();
}

void CLoginWorker::UseServer(const CString& server, bool writeEndpoint)
{
    std::lock_guard<std::mutex> hold(m_serverLock);
    const KeptServer address{server, writeEndpoint};
    if (m_stepAbandoned) m_keptServer = address;
    else Use(address);
}

void CLoginWorker::Use(const KeptServer& address)
{
    GetWaypointsInit()->SetServerName(address.server);
    KVXClient::WriteServiceEndpointFor(address.writeEndpoint ? address.server : CString());
}

int CLoginWorker::Login(const std::wstring& strUserName, const std::wstring& strPassword, const std::wstring& strServer,
                        int nDigested)
{
    WaitForAbandonedStep();
    m_strServer = strServer;
    GetWaypointsInit()->SetServerName(m_strServer);
    WriteServiceEndpoint();

    int result = m_pLoginOper->ValidateUser(strUserName, strPassword, nDigested);
    if (result != kLoginSuccess) return result;

    const EnterpriseList enterprises = GetCurUserInfoMngInterface()->GetEnterpriseList();
    CString enterpriseId;
    if (enterprises.empty()) return kLoginNoEnterprise;
    if (enterprises.size() == 1) {
        enterpriseId = enterprises.front().first;
    } else {
        bool confirmed = false;
        // The dialog lives on the UI thread; a caller on another thread waits for it there.
        uikit::RunOnUiThread([&] {
            CDlgChCompany dialog;
            dialog.SetEnterpriseList(enterprises);
            dialog.DoModal();
            confirmed = dialog.IsConfirmed();
            enterpriseId = dialog.GetChosenId();
        });
        // A confirmed text that names no enterprise is no choice either: signing in to an empty
        // enterprise id would only fail on the server.
        if (!confirmed || enterpriseId.IsEmpty()) return kLoginEnterpriseNotChosen;
    }

    m_strUserName = strUserName;
    m_strPassword = strPassword;
    m_nDigested = nDigested;
    m_strEnterpriseId = enterpriseId;
    SetResult(result);

    auto attempt = std::make_shared<Attempt>();
    m_secondStep = std::thread(&CLoginWorker::SecondStep, m_pLoginOper, m_strUserName, m_strPassword, m_nDigested,
                               m_strEnterpriseId, attempt);
    {
        std::unique_lock<std::mutex> hold(attempt->lock);
        if (!attempt->done.wait_for(hold, m_period, [&] { return attempt->finished; })) {
            // Abandoned: the worker keeps running to its end, but its result goes nowhere.
            attempt->finished = true;
            attempt->result = kLoginTimedOut;
            std::lock_guard<std::mutex> abandoned(m_serverLock);
            m_stepAbandoned = true;
        }
        result = attempt->result;
    }
    // A step that answered in time is over; an abandoned one is waited for by the next attempt.
    if (result != kLoginTimedOut) WaitForAbandonedStep();
    SetResult(result);
    if (result == kLoginSuccess) WriteDownloadEndpoints();
    return result;
}

void CLoginWorker::SecondStep(ILoginDataOper* oper, std::wstring user, std::wstring password, int digested,
                              std::wstring enterprise, std::shared_ptr<Attempt> attempt)
{
    int code = oper->Login(user, password, digested, enterprise);
    if (code == kLoginSuccess) {
        const int loaded = oper->LoadInitialData();
        if (loaded == 0 || loaded == kLoadNoDepartment) {
            oper->NotifyExit();
            code = loaded == 0 ? kLoginInitialDataFailed : kLoginNoOrganisation;
        }
    }
    std::lock_guard<std::mutex> hold(attempt->lock);
    if (attempt->finished) return;
    attempt->finished = true;
    attempt->result = code;
    attempt->done.notify_all();
}

void CLoginWorker::WriteServiceEndpoint()
{
    if (m_strServer.empty()) return;
    m_strServer = KVXClient::WriteServiceEndpointFor(m_strServer);
}

void CLoginWorker::WriteDownloadEndpoints()
{
    std::wstring management;
    if (TavrelKVX_DATA::IServUrlData* urls = GetServUrlInterface()) {
        if (!urls->GetManagementUrl(&management)) management.clear();
    }
    KVXClient::WriteDownloadEndpointsUnder(management);
}

void CLoginWorker::SetResult(int nCode)
{
    std::lock_guard<std::mutex> hold(m_resultLock);
    m_nResult = nCode;
}

namespace {
CLoginWorker* g_worker = nullptr;
}

CLoginWorker* GetLoginWorker()
{
    if (!g_worker) g_worker = new CLoginWorker;
    return g_worker;
}

void ReleaseLoginWorker()
{
    delete g_worker;
    g_worker = nullptr;
}
