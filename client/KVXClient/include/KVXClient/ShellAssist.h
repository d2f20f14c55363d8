#pragma once

#include <chrono>

#include "os/CString.h"

// The hand-off with the launcher. The launcher starts the client with one argument of five fields
// joined by "$$": user, digest, server, event name, mapping name. The mapping is a file of that name
// in the user's runtime folder, made by the launcher (at least 72 bytes): the client writes its
// sign-in result into the first 8 bytes; when the digest field is empty, the digest is in bytes
// 8-71 and the client wipes it once read (a command line is readable by every local user). The
// event (an os::NamedEvent) is set once at the end of the start-up.
class CShellAssist {
public:
    static CShellAssist* GetInstance();
    static void DestroyInstance();

    // Takes the five fields; any other count (or an empty line) leaves the object untouched.
    void ParseCommandLine(const CString& strCommandLine);
    bool IsStartedByShell() const { return m_bStartedByShell; }
    CString GetUserName() const { return m_strUserName; }
    CString GetPassword() const { return m_strPassword; }
    CString GetServerName() const { return m_strServerName; }
    // Keeps the result and writes it into the launcher's mapping.
    void SetLoginResult(int nResult);
    // Sets the launcher's event and, after a sign-in that did not fail, installs new launcher files.
    void NotifyShell();

    // Copies the program folder's "shell update" into the launcher's folder once no launcher runs
    // (waiting at most `wait`), then removes it. False when nothing was installed.
    static bool InstallShellUpdate(std::chrono::milliseconds wait);

private:
    CShellAssist() = default;
    CString MappingPath() const;

    bool m_bStartedByShell = false;
    CString m_strUserName;
    CString m_strPassword;
    CString m_strServerName;
    CString m_strEventName;
    CString m_strMappingName;
    int m_nLoginResult = 0;
};
