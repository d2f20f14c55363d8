#include "DeskLogic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "Archiver/FaceZip.h"
#include "DeskEnv.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace fs = std::filesystem;

namespace desk {

int SortRank(const CString& projType)
{
    if (projType == L"土建预算") return 1;
    if (projType == L"钢筋预算") return 2;
    if (projType == L"安装预算") return 3;
    return 0;
}

int OpenerKind(const CString& projType)
{
    if (projType == L"钢筋预算") return 1;
    if (projType == L"土建预算") return 2;
    if (projType == L"安装预算") return 3;
    if (projType == L"钢筋下料") return 4;
    if (projType == L"造价工程") return 5;
    return -1;
}

void SortProjects(std::vector<ProjectRecord*>& projects)
{
    std::stable_sort(projects.begin(), projects.end(), [](const ProjectRecord* a, const ProjectRecord* b) {
        const int ra = SortRank(a->ProjType), rb = SortRank(b->ProjType);
        return ra != rb ? ra < rb : a->ProxyId < b->ProxyId;
    });
}

CString FormatDeskTime(const CString& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const std::string utf8 = os::text::ToUtf8(text);
    if (std::sscanf(utf8.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return text;
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    const std::tm asked = when;
    if (std::mktime(&when) == static_cast<std::time_t>(-1)) return text;
    // A date the calendar moved (2月30日, 25:00) is no date.
    if (when.tm_year != asked.tm_year || when.tm_mon != asked.tm_mon || when.tm_mday != asked.tm_mday ||
        when.tm_min != asked.tm_min || when.tm_sec != asked.tm_sec)
        return text;
    static const wchar_t* const kDays[] = {L"周日", L"周一", L"周二", L"周三", L"周四", L"周五", L"周六"};
    char date[32], time[32];
    std::strftime(date, sizeof date, "%y%m%d", &when);
    std::strftime(time, sizeof time, "%H:%M:%S", &when);
    return CString(os::text::FromUtf8(date)) + kDays[when.tm_wday] + CString(os::text::FromUtf8(time));
}

void LogFunctionUse(const CString& function, const ProjectRecord* record)
{
    IQXFunctionLogMgr* log = GetDeskEnv().functionLog;
    if (!log) return;
    FunctionUseRecord use;
    use.functionGroup = L"工程文件";
    use.function = function;
    if (record) {
        use.operDeptIds.push_back(record->DeptId);
        use.ppids.push_back(record->ProxyId);
    }
    log->AddFunctionLog(use);
}

void LogOperation(const CString& function, const ProjectRecord& record)
{
    if (IActionLog* log = GetDeskEnv().actionLog) log->AddOperLogByNode(function, ToProjInfo(record));
}

void Warn(const CString& text) { uikit::MessageBox(text, L"", uikit::MB_OK | uikit::MB_ICONWARNING); }

namespace {

void DiskWarn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

}  // namespace

bool DownloadCheck(int64_t size)
{
    DeskEnv& env = GetDeskEnv();
    const CString folder = env.downloadDir ? env.downloadDir() : CString();
    if (folder.IsEmpty() || folder[0] != L'/') {
        DiskWarn(L"下载路径有误,请重新设置!");
        return false;
    }
    uint64_t freeBytes = 0;
    if (!env.freeSpace || !env.freeSpace(folder, freeBytes)) {
        DiskWarn(L"获取磁盘空间信息失败!");
        return false;
    }
    // The size widened with its sign and compared unsigned: a negative size never fits.
    if (!(freeBytes > static_cast<uint64_t>(size))) {
        DiskWarn(L"磁盘空间不足,请更改下载路径!");
        return false;
    }
    return true;
}

namespace {

// Files directly in the folder whose lower-case name ends in the suffix, as the folder lists them.
CString FirstFileEndingIn(const fs::path& folder, const std::string& suffix)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return os::FromNativePath(it->path().string());
    }
    return CString();
}

fs::path FirstSubfolder(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) return it->path();
    return fs::path();
}

}  // namespace

CString ProjectFileOf(const CString& path, const ProjectRecord& record)
{
    const int dot = path.ReverseFind(L'.');
    if (dot < 0 || path.Mid(dot).CompareNoCase(L".kvx") != 0) return path;
    DeskEnv& env = GetDeskEnv();
    const CString temp = env.tempName ? env.tempName() : CString();
    if (temp.IsEmpty()) return path;
    PACKER_NS::CFaceZip::UnZip(path, temp);
    const fs::path root(os::NativePath(temp.GetString()));
    CString found;
    if (record.ProjType == L"土建预算" || record.ProjType == L"安装预算") {
        const fs::path sub = FirstSubfolder(root);
        if (!sub.empty()) found = FirstFileEndingIn(sub, record.ProjType == L"土建预算" ? ".wkp" : ".qva");
    } else if (record.ProjType == L"钢筋预算") {
        found = FirstFileEndingIn(root, ".xkb");
    }
    return found.IsEmpty() ? path : found;
}

bool LocalCopyCheck(const ProjectRecord* record, CString& path, const CString& action, unsigned icon)
{
    if (!record) {
        Warn(L"请先选择一个工程!");
        return false;
    }
    ILocalStore* store = GetDeskEnv().localStore;
    if (!store) return false;
    if (store->GetLocalPath(record->ProjId, path) != 0) return true;
    if (uikit::MessageBox(L"服务器上有最新工程版本，是否下载？", L"", uikit::MB_YESNO | icon) == uikit::IDYES &&
        DownloadCheck(record->ProjSize)) {
        CString text = action;
        store->DownloadProject(const_cast<ProjectRecord*>(record), text);
    }
    return false;
}

int OpenProject(const ProjectRecord* record, unsigned icon)
{
    CString path;
    if (!LocalCopyCheck(record, path, L"打开工程", icon)) return 0;
    if (!os::PathExists(path) || os::IsDirectory(path)) {
        Warn(L"该工程文件不存在，请确认!");
        return 0;
    }
    DeskEnv& env = GetDeskEnv();
    const CString file = ProjectFileOf(path, *record);
    const int opened = env.openProject ? env.openProject(file, OpenerKind(record->ProjType)) : 0;
    if (opened == 1) LogOperation(L"打开工程", *record);
    return opened;
}

int ViewReport(const ProjectRecord* record, unsigned icon)
{
    DeskEnv& env = GetDeskEnv();
    if (!env.localStore) return 0;
    CString path;
    if (!LocalCopyCheck(record, path, L"查看报表", icon)) return 0;
    if (!os::PathExists(path) || os::IsDirectory(path)) {
        Warn(L"该工程文件不存在，请确认!");
        return 0;
    }
    CString file = ProjectFileOf(path, *record);
    const int edition = env.localStore->GetProjEdition(const_cast<ProjectRecord*>(record), file);
    const int opened = env.openReport ? env.openReport(file, OpenerKind(record->ProjType), edition) : 0;
    if (opened == 1) LogOperation(L"查看报表", *record);
    return opened;
}

bool DeskOffers(const StDeskFunction& function, bool cost)
{
    if (!function.Enabled) return false;
    return !(cost && function.Code == kCodeReport);
}

bool HistoryOffers(const StDeskFunction& function, bool cost)
{
    if (!function.Enabled || function.Code == kCodeHistory || function.Code == kCodeAuthorise) return false;
    return !(cost && function.Code == kCodeReport);
}

const StDeskFunction* FindFunction(const std::vector<StDeskFunction>& functions, int id)
{
    for (const StDeskFunction& f : functions)
        if (static_cast<int>(f.Id) == id) return &f;
    return nullptr;
}

std::mutex& DeletionLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace desk
