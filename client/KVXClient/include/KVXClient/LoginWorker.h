#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "os/CString.h"

class ILoginDataOper;

#include "SharedConsts/SignInResult.h"

// Result codes of CLoginWorker::Login besides the data layer's own (the shared sign-in results).
using KVX_CONST::kLoginEnterpriseNotChosen;
using KVX_CONST::kLoginInitialDataFailed;
using KVX_CONST::kLoginNoEnterprise;
using KVX_CONST::kLoginNoOrganisation;
using KVX_CONST::kLoginTimedOut;

// Signs the user in: the server address into the path manager and "urlsetting.ini", the data
// layer's two steps, the enterprise choice, the watchdog on the second step, the download
// endpoints after success. One object per process (GetLoginWorker).
class CLoginWorker {
public:
    CLoginWorker();
    // Over another sign-in object than the data layer's (tests).
    explicit CLoginWorker(ILoginDataOper* pLoginOper) : m_pLoginOper(pLoginOper) {}
    ~CLoginWorker();
    CLoginWorker(const CLoginWorker&) = delete;
    CLoginWorker& operator=(const CLoginWorker&) = delete;

    // Blocks until the attempt has ended; returns its result code. A second step that an earlier
    // attempt abandoned is waited for first, so two never run at once. With several enterprises the
    // choice is shown modally for the calling thread.
    int Login(const std::wstring& strUserName, const std::wstring& strPassword, const std::wstring& strServer,
              int nDigested);
    // The address of an attempt about to start (the sign-in dialog's click): the path manager's server
    // name and, with writeEndpoint, the "wsurl" endpoint of "urlsetting.ini". While a second step that
    // an earlier attempt abandoned still runs, both wait for its end (WaitForAbandonedStep), so its late
    // calls keep going to the address it started with; the last address given is the one written.
    void UseServer(const CString& server, bool writeEndpoint);
    // Waits for a second step that an earlier attempt abandoned (it ends within the add-ins' receive
    // time-out), then writes the address UseServer kept meanwhile.
    void WaitForAbandonedStep();
    // The stored server address, normalised, as "wsurl" "endpoint"; nothing for an empty address.
    void WriteServiceEndpoint();
    // The three download addresses under the management server's address.
    void WriteDownloadEndpoints();
    void SetResult(int nCode);

    // How long the second step may take (40 s).
    void SetWatchdogPeriod(std::chrono::milliseconds period) { m_period = period; }

private:
    struct Attempt;
    struct KeptServer {
        CString server;
        bool writeEndpoint = false;
    };
    static void Use(const KeptServer& address);
    // Runs on a thread of its own with copies of the attempt's values: an abandoned attempt may
    // still run when the next one starts.
    static void SecondStep(ILoginDataOper* oper, std::wstring user, std::wstring password, int digested,
                           std::wstring enterprise, std::shared_ptr<Attempt> attempt);

    ILoginDataOper* m_pLoginOper;
    std::wstring m_strUserName;
    std::wstring m_strPassword;
    std::wstring m_strEnterpriseId;
    int m_nDigested = 1;
    std::mutex m_resultLock;
    std::wstring m_strServer;
    int m_nResult = 0;
    std::chrono::milliseconds m_period{40000};
    // The last attempt's second step; still running when the watchdog abandoned it.
    std::thread m_secondStep;
    // Set while an abandoned second step may run; the address given meanwhile (under m_serverLock).
    std::mutex m_serverLock;
    bool m_stepAbandoned = false;
    std::optional<KeptServer> m_keptServer;
};

CLoginWorker* GetLoginWorker();
void ReleaseLoginWorker();

namespace KVXClient {

// A typed server address as the sign-in keeps it: without its scheme, blanks and trailing
// slashes. `secure` tells whether it was typed with "https://".
CString NormaliseServerAddress(const CString& address, bool* secure = nullptr);
// The service endpoint of a typed address: "http://" (or "https://") + normalised + "/"; empty for
// an empty address.
CString ServiceEndpointFor(const CString& address);
// Writes ServiceEndpointFor(address) as "wsurl" "endpoint" of "urlsetting.ini" (not for an empty
// address) and returns the normalised address.
CString WriteServiceEndpointFor(const CString& address);
// Writes the three download addresses of "urlsetting.ini" under the management server's address;
// without one they are the bare paths.
void WriteDownloadEndpointsUnder(const std::wstring& management);

}  // namespace KVXClient
