#include "CommonKit/SoapFault.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "ToolboxPaths.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace TKVX_TOOLBOX {
namespace {

const wchar_t* const kServerFaultCode = L"soap-env:server";
const wchar_t* const kClientFaultCode = L"soap-env:client";
const wchar_t* const kUnreachableHostText = L"套接字操作尝试一个无法连接的主机。";
const wchar_t* const kSignedInElsewhere = L"账号在别处登录,被迫下线.";
const wchar_t* const kRepeatLogin = L"repeat login";
const wchar_t* const kSignInAgain = L"请重新登录.";
const wchar_t* const kPermissionDenied = L"Permission denied";
const wchar_t* const kInfoTipMarker = L"QVInfoTip";
const wchar_t* const kInfoTipSeparator = L"&&";
const wchar_t* const kInfoTipEnd = L"??";
const wchar_t* const kMsgNoServer = L"无法连接服务器!";
const wchar_t* const kMsgNetworkDown = L"网络连接失败，请检查本地网络连接!";
const wchar_t* const kMsgCallFailed = L"服务调用失败, 请重试!";

std::atomic<bool> g_appClosing{false};

std::mutex g_hookMutex;
WarningPrompter g_prompter;
QuestionPrompter g_questioner;
MainWindowNotifier g_notifier;
MainWindowSender g_sender;

void DefaultPrompter(const CString& strText)
{
    std::fprintf(stderr, "[warning] %s\n", os::text::ToUtf8(strText).c_str());
}

void PostSignOut(intptr_t lParam) { PostMainWindowMessage(kMsgSoapSignOut, 0, lParam); }

// One record of five CR LF lines in the ANSI code page; writers of all processes take turns
// through the lock file. A log that cannot be written is skipped.
void LogFault(const CString& strEndPoint, const CString& strFunction, const CString& strCode, const CString& strText)
{
    const CString strDir = paths::LogDir();
    CString strRecord = os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]");
    strRecord += L"\r\nEndPoint:" + strEndPoint;
    strRecord += L"\r\nFunction:" + strFunction;
    strRecord += L"\r\nFaultCode:" + strCode;
    strRecord += L"\r\nFaultStr:" + strText;
    strRecord += L"\r\n";
    os::FileLock lock(strDir + kSoapLogLockFile);
    os::FileLockGuard guard(lock);
    os::AppendToFile(strDir + kSoapLogFile, os::text::ToGbk(strRecord));
}

// The user's message that the server put into a fault text: behind the third "&&", up to the
// next "??" behind it. With fewer separators the text behind the last one is shown; without any
// the whole text.
CString InfoTipMessage(const CString& strText)
{
    const int sepLen = static_cast<int>(std::wcslen(kInfoTipSeparator));
    int start = -1;
    int pos = strText.Find(kInfoTipSeparator);
    if (pos < 0) return strText;
    for (int found = 0; pos >= 0 && found < 3; ++found) {
        start = pos + sepLen;
        pos = strText.Find(kInfoTipSeparator, start);
    }
    const int end = strText.Find(kInfoTipEnd, start);
    return end < 0 ? strText.Mid(start) : strText.Mid(start, end - start);
}

bool IsUnreachableHost(int nSocketError) { return nSocketError == EHOSTUNREACH || nSocketError == ENETUNREACH; }

}  // namespace

Serv_Ret::eErrorType DealSoapFault(CString strEndPoint, CString strFunction, CString strFaultCode, CString strFaultStr,
                                   bool bShowMsg, int nSocketError)
{
    LogFault(strEndPoint, strFunction, strFaultCode, strFaultStr);
    const bool closing = g_appClosing.load();

    if (bShowMsg && strFaultCode.IsEmpty() && strFaultStr.IsEmpty()) {
        if (!closing) {
            ShowWarning(kMsgNoServer);
            PostSignOut(kSignOutNoConnection);
        }
        return Serv_Ret::eNoConnection;
    }

    // An unreachable host or network is the local network's fault, told whatever the flags say.
    // The engine reports transport failures under either fault code, so the socket error decides.
    if (IsUnreachableHost(nSocketError)) {
        ShowWarning(kMsgNetworkDown);
        return Serv_Ret::eNoConnection;
    }

    strFaultCode.MakeLower();
    if (strFaultCode == kServerFaultCode) {
        if (strFaultStr == kSignedInElsewhere || strFaultStr == kRepeatLogin) {
            if (!closing) PostSignOut(kSignOutElsewhere);
            return Serv_Ret::eSignedOut;
        }
        if (strFaultStr == kSignInAgain) {
            if (!closing) PostSignOut(kSignOutSignInAgain);
            return Serv_Ret::eSignedOut;
        }
        if (strFaultStr == kPermissionDenied) return Serv_Ret::ePermissionDenied;
        return Serv_Ret::eNoConnection;
    }

    CString strTrimmed = strFaultStr;
    strTrimmed.Trim();
    if (strFaultCode == kClientFaultCode && strTrimmed == kUnreachableHostText) {
        ShowWarning(kMsgNetworkDown);
        return Serv_Ret::eNoConnection;
    }
    if (!bShowMsg) return Serv_Ret::eClientFault;
    if (strFaultStr.Find(kInfoTipMarker) >= 0) ShowWarning(InfoTipMessage(strFaultStr));
    else ShowWarning(kMsgCallFailed);
    return Serv_Ret::eClientFault;
}

void SetAppClose() { g_appClosing.store(true); }

int IsNetActive()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    int active = 0;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        const unsigned flags = it->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            active = 1;
            break;
        }
    }
    freeifaddrs(list);
    return active;
}

namespace {
thread_local int t_heldWarnings = 0;
}

HeldWarnings::HeldWarnings() { ++t_heldWarnings; }

HeldWarnings::~HeldWarnings() { --t_heldWarnings; }

// The warnings on screen now, and when each closed: the calls in flight when the server went away fail
// together, and the calls one action makes one after the other fail as soon as the box before is
// answered; the user meets one box for that, not one a call.
std::mutex g_shownMutex;
std::set<std::wstring> g_shown;
std::map<std::wstring, std::chrono::steady_clock::time_point> g_closed;
std::chrono::milliseconds g_quietAfterBox{0};

void ShowWarning(const CString& strText)
{
    if (t_heldWarnings > 0) return;
    WarningPrompter prompter;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        prompter = g_prompter;
    }
    struct OnScreen {
        std::wstring text;
        bool first;
        explicit OnScreen(const CString& t) : text(t)
        {
            std::lock_guard<std::mutex> lock(g_shownMutex);
            const auto closed = g_closed.find(text);
            first =
                (closed == g_closed.end() || std::chrono::steady_clock::now() - closed->second >= g_quietAfterBox) &&
                g_shown.insert(text).second;
        }
        ~OnScreen()
        {
            if (!first) return;
            std::lock_guard<std::mutex> lock(g_shownMutex);
            g_shown.erase(text);
            g_closed[text] = std::chrono::steady_clock::now();
        }
    } box(strText);
    if (!box.first) return;
    if (prompter) prompter(strText);
    else DefaultPrompter(strText);
}

void SetQuietAfterBox(std::chrono::milliseconds period)
{
    std::lock_guard<std::mutex> lock(g_shownMutex);
    g_quietAfterBox = period;
    g_closed.clear();
}

WarningPrompter SetWarningPrompter(WarningPrompter prompter)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    WarningPrompter previous = std::move(g_prompter);
    g_prompter = std::move(prompter);
    return previous;
}

bool AskYesNo(const CString& strText)
{
    QuestionPrompter questioner;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        questioner = g_questioner;
    }
    if (questioner) return questioner(strText);
    std::fprintf(stderr, "[question] %s (No)\n", os::text::ToUtf8(strText).c_str());
    return false;
}

QuestionPrompter SetQuestionPrompter(QuestionPrompter prompter)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    QuestionPrompter previous = std::move(g_questioner);
    g_questioner = std::move(prompter);
    return previous;
}

bool PostMainWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    MainWindowNotifier notifier;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        notifier = g_notifier;
    }
    if (!notifier) return false;
    notifier(message, wParam, lParam);
    return true;
}

MainWindowSender SetMainWindowSender(MainWindowSender sender)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    MainWindowSender previous = std::move(g_sender);
    g_sender = std::move(sender);
    return previous;
}

intptr_t SendMainWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    MainWindowSender sender;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        sender = g_sender;
    }
    return sender ? sender(message, wParam, lParam) : 0;
}

MainWindowNotifier SetMainWindowNotifier(MainWindowNotifier notifier)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    MainWindowNotifier previous = std::move(g_notifier);
    g_notifier = std::move(notifier);
    return previous;
}

}  // namespace TKVX_TOOLBOX
