#pragma once

#include <vector>

#include "os/CString.h"

namespace kvxshell {

// The launcher's folders, all derived from its program folder. Every folder text ends in "/";
// the folders marked "created" are made (one level) when first asked for, a failure ignored.
class CShellWaypoints {
public:
    // The running launcher's own folders.
    static CShellWaypoints& Get();
    // Over another program folder (tests, and the installation trees they build).
    explicit CShellWaypoints(const CString& programDir);

    CString GetProgramDir() const { return m_program; }
    // The program folder's parent ("/opt/kvx/shell/" gives "/opt/kvx/"); false when it has none.
    bool GetParentDir(CString& parent) const;
    CString GetSettingsDir() const;                      // created
    CString GetClientRootDir() const;                    // created: parent + "client/"
    CString GetClientDir(const CString& version) const;  // created
    CString GetShareDir() const;                         // created
    CString GetDownloadDir() const;                      // created
    CString GetSkinDir() const;                          // created
    CString GetLogDir() const;                           // created (os::LogFolderIn)
    CString GetShellLogPath() const { return GetLogDir() + L"shell.log"; }
    CString GetClientListPath() const { return GetSettingsDir() + L"KVXClientMng.xml"; }
    CString GetSettingsFile() const { return GetSettingsDir() + L"shellcfg.ini"; }
    CString GetHistoryPath() const { return GetSettingsDir() + L"userloginfo.xml"; }
    CString GetTaskListPath() const { return GetDownloadDir() + L"ClientDL.xml"; }
    CString GetSoapLogPath() const { return m_program + L"ShellSoap.log"; }
    // A stored client path: "$ROOT\" (or "$ROOT/") at its start stands for the parent folder.
    CString ResolveRoot(const CString& storedPath) const;

private:
    CString m_program;
};

// Directory trees. Paths take "/" or the design's "\"; links are never followed: a link inside a
// tree is neither entered nor copied, and deleting removes the link itself.
bool CreateDirTree(const CString& path);
bool CopyDirTree(const CString& source, const CString& target);
bool DeleteDirTree(const CString& path, bool removeTop);

}  // namespace kvxshell
