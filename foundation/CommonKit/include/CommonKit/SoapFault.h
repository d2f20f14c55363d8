#pragma once

#include <chrono>

#include <cstdint>
#include <functional>

#include "CommonKit/SoapError.h"
#include "os/CString.h"
#include "os/Export.h"

namespace TKVX_TOOLBOX {

// Posted to the main window when the server has taken the sign-in away (WM_USER + 1024).
constexpr unsigned kMsgSoapSignOut = 2048;
// lParam of kMsgSoapSignOut.
constexpr intptr_t kSignOutElsewhere = 5029;     // the account signed in elsewhere
constexpr intptr_t kSignOutNoConnection = 5031;  // nothing at all was received
constexpr intptr_t kSignOutSignInAgain = 5032;   // the server asks for a new sign-in

// The fault log in the log folder and the lock file that serialises its writers across processes.
constexpr const wchar_t* kSoapLogFile = L"LogSoap.log";
constexpr const wchar_t* kSoapLogLockFile = L"LogSoap.lock";

// Logs a failed call to "LogSoap.log", tells the user where the rules say so, tells the main window
// of a forced sign-out and returns what kind of failure it was. nSocketError is the errno of a
// failed transport (0 when the call got that far): an unreachable host is recognised by it.
KVX_API Serv_Ret::eErrorType DealSoapFault(CString strEndPoint, CString strFunction, CString strFaultCode,
                                           CString strFaultStr, bool bShowMsg, int nSocketError = 0);

// From now on faults end quietly (the client is closing); nothing turns it back.
KVX_API void SetAppClose();

// Nonzero when the machine has a network interface up besides loopback.
KVX_API int IsNetActive();

// Shows a warning box (exclamation icon, OK) and returns when the user closed it. Until the UI kit
// installs its prompter the default one logs the text to stderr and returns at once.
using WarningPrompter = std::function<void(const CString& strText)>;
// Installs a prompter (an empty one restores the default) and returns the previous one.
KVX_API WarningPrompter SetWarningPrompter(WarningPrompter prompter);
// Shows `strText` through the installed prompter (the toolbox's one warning box); while a box of the
// same text is on screen (from any thread), and for the quiet period after it was answered, another is
// not shown: the calls of one action that fail together, or one after the other, give one box.
KVX_API void ShowWarning(const CString& strText);
// The quiet period after a box: none until a program sets one (the client: kQuietAfterBox); setting it
// forgets the boxes answered.
constexpr std::chrono::milliseconds kQuietAfterBox{2000};
KVX_API void SetQuietAfterBox(std::chrono::milliseconds period);

// While one lives, the warnings of faults on its thread are not shown (the faults are still logged):
// for a caller that tells the user of a failure itself, in one box.
class KVX_API HeldWarnings {
public:
    HeldWarnings();
    ~HeldWarnings();
    HeldWarnings(const HeldWarnings&) = delete;
    HeldWarnings& operator=(const HeldWarnings&) = delete;
};

// Asks a Yes/No question (warning icon) and answers true for Yes. Until the UI kit installs its
// prompter nobody can answer: the default one logs the text to stderr and answers No.
using QuestionPrompter = std::function<bool(const CString& strText)>;
// Installs a prompter (an empty one restores the default) and returns the previous one.
KVX_API QuestionPrompter SetQuestionPrompter(QuestionPrompter prompter);
// Asks `strText` through the installed prompter; true for Yes.
KVX_API bool AskYesNo(const CString& strText);

// Posts a message to the main window. Until the client installs its notifier the default one
// drops the message, as a post to a process without a main window does.
using MainWindowNotifier = std::function<void(unsigned message, uintptr_t wParam, intptr_t lParam)>;
KVX_API MainWindowNotifier SetMainWindowNotifier(MainWindowNotifier notifier);
// Posts through the installed notifier; false, the message dropped, when none is installed (a sender
// that put a heap object in wParam frees it then).
KVX_API bool PostMainWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam);

// Sends a message to the main window and waits for its handler (UI thread only; lParam may point
// at the caller's data for the call). Until the client installs its sender the message is dropped
// and the answer is 0.
using MainWindowSender = std::function<intptr_t(unsigned message, uintptr_t wParam, intptr_t lParam)>;
KVX_API MainWindowSender SetMainWindowSender(MainWindowSender sender);
KVX_API intptr_t SendMainWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam);

}  // namespace TKVX_TOOLBOX
