#pragma once

#include <string>
#include <vector>

#include "os/CString.h"

namespace updater {

// One call of the upgrade service on a context of its own; faults are logged to ShellSoap.log,
// except the answer that the launcher is the newest.
class CWebService {
public:
    CWebService();
    ~CWebService();
    CWebService(const CWebService&) = delete;
    CWebService& operator=(const CWebService&) = delete;

    bool CheckQVVersion(int productId, const CString& version, int& fileSize, CString& newVersion, CString& fileName);
    bool CheckUpgradeModuleFileVersion(const CString& version, std::vector<CString>& addresses, CString& md5);
    const CString& GetFaultCode() const { return m_faultCode; }
    const CString& GetFaultText() const { return m_faultText; }

private:
    void HandleFault(const std::string& endpoint, const wchar_t* function);

    struct Proxy;
    Proxy* m_proxy;
    CString m_faultCode;
    CString m_faultText;
};

// One update run: the answers of the two checks and the upgrader's download.
class CUpdateState {
public:
    CUpdateState();
    bool CheckLauncherVersion();
    bool CheckUpgraderVersion();
    bool DownloadUpgrader();
    // "a.b.c" of the upgrader in the program folder, or "ERROR".
    CString GetUpgraderFileVersion() const;

    const CString& NewVersion() const { return m_newVersion; }
    int FileSize() const { return m_fileSize; }
    const CString& FileName() const { return m_fileName; }

private:
    CString m_newVersion;
    int m_fileSize = 0;
    CString m_fileName;
    CString m_folder;
    std::vector<CString> m_addresses;
    CString m_md5;
};

}  // namespace updater
