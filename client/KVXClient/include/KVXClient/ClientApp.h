#pragma once

#include <string>

#include <functional>
#include <memory>
#include <string>

#include "os/CString.h"

namespace os {
class FileLock;
}
class CMainFrame;
class CNetServiceHost;

// The client's application object: everything from the start of the process until the main
// window is up (InitInstance), and the shutdown after the message loop (ExitInstance).
class CKVXClientApp {
public:
    CKVXClientApp();
    ~CKVXClientApp();
    CKVXClientApp(const CKVXClientApp&) = delete;
    CKVXClientApp& operator=(const CKVXClientApp&) = delete;

    // The start-up with the command line after the program name; false ends the process
    // (ExitInstance still runs).
    bool InitInstance(const CString& commandTail);
    int ExitInstance();

    // "<client version>.<network service version>" for the about box.
    CString GetVersionText();

private:
    bool SignIn();
    // Hands the signed-in user to the network service, when its library is there.
    void StartNetService();
    // The test switch's presses, one after another on the frame's first timer tick.
    void PressRibbonCodes(const std::string& codes);
    bool m_cleanState = true;
    bool m_anotherInstance = false;
    std::unique_ptr<os::FileLock> m_instanceLock;
    std::unique_ptr<CNetServiceHost> m_netService;
    std::unique_ptr<CMainFrame> m_frame;
};

namespace KVXClient {

// The single-instance lock: a lock file of this name in the user's runtime folder, held while the
// client runs (the kernel frees it when the process dies).
constexpr const wchar_t* kInstanceName = L"tavrelsoft::kvx::qx";

// With this environment variable at "1" the program logs every box and dialog to standard error
// and gives it its default answer (process tests).
constexpr const char* kLogPromptsVariable = "KVX_CLIENT_LOG_PROMPTS";
// With this environment variable the keep-alive runs every that many milliseconds (process tests).
constexpr const char* kKeepAlivePeriodVariable = "KVX_CLIENT_KEEPALIVE_MS";
// With this environment variable the ribbon buttons of these function codes (";" between them) are
// pressed on screen, in order, once the frame is up (process tests).
constexpr const char* kPressCodesVariable = "KVX_CLIENT_PRESS_CODES";
// With this environment variable the frame is written to the PNG file it names once it is up and
// the last report was shown (process tests).
constexpr const char* kScreenshotVariable = "KVX_CLIENT_SCREENSHOT";

// What the program writes to standard error when there is no display to show its windows on.
extern const std::string kNoDisplayLine;

// The program: display check, start-up, message loop, shutdown. Returns the exit status.
int RunClient(int argc, char** argv);

// Installs the toolbox's hooks: its warning box becomes the kit's box with the exclamation icon,
// its Yes/No question the kit's Yes/No box with the warning icon, and its posts to the main window go to `post` (from any thread). An empty `post` drops them.
void InstallToolboxHooks(std::function<void(unsigned message, uintptr_t wParam, intptr_t lParam)> post);

// Fills the data layer's upload hand-off (TavrelQX_RESERVOIR::SetUploadHandOff) with FerryLink: the
// transfer manager "Ferry" of the program folder, found (also hidden in its tray) or started, waited
// for with the data layer's question, raised, then handed the task.
void InstallUploadHandOff();

}  // namespace KVXClient
