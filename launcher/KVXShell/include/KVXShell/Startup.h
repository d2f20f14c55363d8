#pragma once

#include <optional>

#include "os/CString.h"

namespace kvxshell {

// The process-wide sign-in values the login dialog and the sign-on share.
struct LoginData {
    CString user;
    CString digest;  // 32 lower-case hexadecimal digits
    CString serviceHost;
    CString serverAddress;
    int passwordLength = 0;
};

class CLoginDataMng {
public:
    static CLoginDataMng& Get();
    LoginData GetData() const;
    void SetData(const LoginData& data);

private:
    LoginData m_data;
};

// What the command line (the text after the program name) asks for.
struct StartArgs {
    bool startedByClient = false;  // exactly "-C"
    CString signInLine;            // any other non-empty text
};
StartArgs ParseStartArgs(CString commandTail);

// The sign-in line: exactly three TAB-separated pieces (user, digest, password length), each
// trimmed. With an entry of the login history the newest entry's values win over the pieces.
// Nothing when the line has another number of pieces.
std::optional<LoginData> ParseSignInLine(const CString& line, const std::optional<LoginData>& newestHistory,
                                         const CString& currentServer);

// The name of the launcher's instance lock: one launcher per client type.
CString InstanceLockName(const CString& clientType);

// Test switch: with "1" every box and dialog is logged to standard error and gets its default answer.
constexpr const char* kLogPromptsVariable = "KVX_SHELL_LOG_PROMPTS";

// Reports of the service calls this thread starts with an observer are delivered by the UI
// thread's event loop; the program installs it on its UI thread once the UI is up.
void InstallUiReportPoster();

// The program: status 1 without a display.
int RunShell(int argc, char** argv);

}  // namespace kvxshell
