#pragma once

#include <map>
#include <vector>

#include "AppOpener/OpenIterator.h"
#include "os/CString.h"

// One application of a discipline as "msg.ini" lists it.
struct AppIniEntry {
    CString AppName;
    CString ExeName;
    CString Report1;  // QDReport or Report
    CString Report2;  // DEReport
};

// One installed program of the maker, as the uninstall registry lists it.
struct AppRegEntry {
    CString DisplayName;
    CString InstallLocation;
    std::vector<int> Version;
};

// True when the candidate's version is greater at the first position where the two differ (over the
// shorter one's length).
bool IsNewerVersion(const std::vector<int>& choice, const std::vector<int>& candidate);
// "2.5.1" as {2, 5, 1}: leading digits of each part, none giving 0.
std::vector<int> SplitVersion(const CString& text);
// The folder with its trailing separators cut and one "/" added, then the program.
CString ProgramIn(const CString& folder, const CString& program);

// The maker's installed programs by display name, read once from the uninstall registry.
class CBimAppReg {
public:
    virtual ~CBimAppReg() = default;
    void ScanUninstall();
    bool IsScanned() const { return m_scanned; }
    const CString& GetError() const { return m_error; }
    // False with the scan's error when the scan failed; else true with the install folder of the
    // newest candidate holding the program (empty: no candidate).
    bool FindInstallDir(const CString& appName, const CString& program, CString& folder) const;

private:
    CString m_error;
    bool m_scanned = false;
    std::map<CString, std::vector<AppRegEntry>> m_entries;
};

class COpenProject : public IOpenProjectAndReport {
public:
    explicit COpenProject(const CString& iniPath);
    int OpenProject(CString path, int type) override;
    int OpenReport(CString path, int type, int reportKind) override;
    // The quoted program of the first entry of the type found installed; false after its message.
    bool FindApp(int type, int kind, CString& program);
    const std::map<int, std::vector<AppIniEntry>>& Entries() const { return m_entries; }

private:
    int Open(const CString& path, int type, int kind, const CString& label);
    int OpenManually(const CString& program, const CString& path, const CString& label);
    CString m_ini;
    CBimAppReg m_reg;
    std::map<int, std::vector<AppIniEntry>> m_entries;
};
