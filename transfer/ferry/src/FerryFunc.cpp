#include "FerryFunc.h"

#include <cwchar>

#include "TransferRecords/TransferRecords.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace Ferry {

namespace {

constexpr const wchar_t* kTitleFile = L"ClientWndTitle.ini";
constexpr const wchar_t* kTitleSection = L"client";
constexpr const wchar_t* kDefaultTitle = L"Tavrel QX";
constexpr int kTitleChars = 260;
// The QK fallback's product title (contained in the plan client's window title); empty: none.
constexpr const wchar_t* kQKTitleKey = L"qkproduct";
constexpr const wchar_t* kQXFallbackTitle = L"Tavrel QX";
constexpr const wchar_t* kFQFallbackTitle = L"Tavrel FQ";
constexpr const wchar_t* kLogFile = L"Ferry.log";
constexpr const wchar_t* kNotFound = L"查找失败，执行后续操作";

}  // namespace

CString WithSlash(const CString& folder)
{
    if (folder.IsEmpty() || folder.Right(1) == L"/") return folder;
    return folder + L"/";
}

int DecimalInt(const CString& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

CFerryFunc* CFerryFunc::GetInstance()
{
    static CFerryFunc instance;
    return &instance;
}

CFerryFunc::CFerryFunc() : m_places(DefaultPlaces()) {}

CFerryFunc::Places CFerryFunc::DefaultPlaces()
{
    TavrelKVX_Waypoints::IWaypoints* paths = GetWaypoints();
    return {paths->GetConfigDir(), paths->GetLogDir(), os::GetProgramFolder()};
}

void CFerryFunc::SetPlaces(const Places& places)
{
    std::lock_guard<std::mutex> hold(m_placesLock);
    m_places = places;
}

CFerryFunc::Places CFerryFunc::GetPlaces()
{
    std::lock_guard<std::mutex> hold(m_placesLock);
    return m_places;
}

CString CFerryFunc::GetClientTitle(const CString& clientType)
{
    CString key = clientType;
    key.MakeLower();
    return os::GetPrivateProfileString(kTitleSection, key, kDefaultTitle, GetPlaces().configDir + kTitleFile,
                                       kTitleChars);
}

std::vector<os::bus::WindowRef> CFerryFunc::FindByTitle(const CString& title)
{
    std::vector<os::bus::WindowRef> found;
    for (const os::bus::WindowRef& window : os::bus::EnumWindows()) {
        Log(L"EnumKVXWindowsProc");
        Log(title);
        // A window's title is read as the configured one is: at most 259 characters.
        const CString shown = window.title.Left(kTitleChars - 1);
        if (os::text::CompareNoCase(shown, title) != 0) continue;
        Log(shown);
        found.push_back(window);
    }
    return found;
}

std::vector<os::bus::WindowRef> CFerryFunc::FindFallback(const CString& clientType)
{
    if (clientType == L"qx") return os::bus::FindWindows(kQXFallbackTitle, os::bus::TitleMatch::Exact);
    if (clientType == L"fq") return os::bus::FindWindows(kFQFallbackTitle, os::bus::TitleMatch::Exact);
    if (clientType == L"qk" || clientType == L"QK") {
        const CString product = os::GetPrivateProfileString(kTitleSection, kQKTitleKey, L"",
                                                            GetPlaces().configDir + kTitleFile, kTitleChars);
        // An empty product title would be contained in every title.
        if (!product.IsEmpty()) return os::bus::FindWindows(product, os::bus::TitleMatch::Contains);
    }
    return {};
}

bool CFerryFunc::SendToClients(const os::COPYDATASTRUCT& message, const CString& clientType)
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    const CString programFolder = GetPlaces().programFolder;
    // The extract record carries the user's password: only windows of programs of Ferry's own
    // folder get it.
    auto keep = [&](std::vector<os::bus::WindowRef> windows) {
        if (message.dwData != FERRY_MSG_UPLOAD_EXTRACT) return windows;
        std::vector<os::bus::WindowRef> kept;
        for (auto& window : windows)
            if (window.programFolder == programFolder) kept.push_back(std::move(window));
        return kept;
    };
    std::vector<os::bus::WindowRef> windows = keep(FindByTitle(GetClientTitle(clientType)));
    if (windows.empty()) {
        Log(kNotFound);
        windows = keep(FindFallback(clientType));
    }
    for (const os::bus::WindowRef& window : windows)
        os::bus::SendMessageTimeout(window, message.dwData, message.lpData, message.cbData, os::bus::kSendTimeoutMs);
    return !windows.empty();
}

CString CFerryFunc::FormatLogTime(std::time_t when) { return os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]", when); }

std::string CFerryFunc::ToAnsi(const CString& text) { return os::text::ToGbk(text); }

void CFerryFunc::Log(const CString& text)
{
    const CString line = FormatLogTime(std::time(nullptr)) + text + L"\r\n";
    os::AppendToFile(GetPlaces().logDir + kLogFile, ToAnsi(line));
}

bool CFerryFunc::FindFirstSubfolder(const CString& folder, CString& path)
{
    for (const os::FindEntry& entry : os::FindFiles(WithSlash(folder) + L"*.*")) {
        if (!entry.isDirectory) continue;
        path = WithSlash(folder) + entry.name;
        return true;
    }
    return false;
}

bool CFerryFunc::FindFilesByExt(const CString& ext, std::vector<CString>& files, const CString& folder)
{
    for (const os::FindEntry& entry : os::FindFiles(WithSlash(folder) + L"*.*")) {
        if (entry.isDirectory) continue;
        CString lower = entry.name;
        lower.MakeLower();
        if (lower.GetLength() >= ext.GetLength() && lower.Right(ext.GetLength()) == ext)
            files.push_back(WithSlash(folder) + entry.name);
    }
    return !files.empty();
}

}  // namespace Ferry
