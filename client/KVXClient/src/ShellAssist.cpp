#include "KVXClient/ShellAssist.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "CommonKit/LogRecord.h"
#include "CommonKit/StringUtils.h"
#include "Waypoints/Waypoints.h"
#include "os/FileMapping.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace {

CShellAssist* g_instance = nullptr;

constexpr size_t kResultBytes = 8;
constexpr size_t kDigestOffset = 8;
constexpr size_t kDigestBytes = 64;
constexpr const wchar_t* kLauncherProgram = L"KVXShell";

CString WithoutTrailingSlash(CString path)
{
    path.TrimRight(L'/');
    return path;
}

bool MakeFolders(const CString& path)
{
    const CString folder = WithoutTrailingSlash(path);
    if (folder.IsEmpty() || os::IsDirectory(folder)) return true;
    const CString parent = WithoutTrailingSlash(os::FolderOf(folder));
    if (!parent.IsEmpty() && parent != folder && !MakeFolders(parent)) return false;
    return os::CreateDirectory(folder) || os::IsDirectory(folder);
}

// Regular files and folders only: a link in the update folder is never followed or copied.
bool CopyFolder(const CString& from, const CString& to)
{
    if (!MakeFolders(to)) return false;
    for (const os::FindEntry& entry : os::FindFiles(from + L"/*.*")) {
        if (entry.isLink) continue;
        const CString source = from + L"/" + entry.name;
        const CString target = to + L"/" + entry.name;
        const bool copied = entry.isDirectory ? CopyFolder(source, target) : os::CopyFile(source, target, false);
        if (!copied) return false;
    }
    return true;
}

}  // namespace

CShellAssist* CShellAssist::GetInstance()
{
    if (!g_instance) g_instance = new CShellAssist;
    return g_instance;
}

void CShellAssist::DestroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CString CShellAssist::MappingPath() const
{
    const CString runtime = os::GetRuntimeFolder();
    if (runtime.IsEmpty() || m_strMappingName.IsEmpty()) return L"";
    return runtime + os::RuntimeFileName(m_strMappingName);
}

void CShellAssist::ParseCommandLine(const CString& strCommandLine)
{
    if (strCommandLine.IsEmpty()) return;
    std::vector<CString> fields;
    TKVX_TOOLBOX::SplitCString(strCommandLine, L"$$", fields);
    if (fields.size() != 5) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    m_strUserName = fields[0];
    m_strPassword = fields[1];
    m_strServerName = fields[2];
    m_strEventName = fields[3];
    m_strMappingName = fields[4];
    m_bStartedByShell = true;
    if (!m_strPassword.IsEmpty()) return;
    // The digest came through the mapping: take it and wipe it at once.
    os::FileMapping mapping;
    const CString path = MappingPath();
    if (path.IsEmpty() || !mapping.OpenExisting(path, os::FileMapping::Access::ReadWrite)) return;
    if (mapping.Size() < static_cast<std::int64_t>(kDigestOffset + kDigestBytes)) return;
    unsigned char* digest = mapping.Data() + kDigestOffset;
    m_strPassword = os::text::FromUtf8(std::string(reinterpret_cast<const char*>(digest),
                                                   strnlen(reinterpret_cast<const char*>(digest), kDigestBytes)));
    std::memset(digest, 0, kDigestBytes);
    mapping.Flush();
}

void CShellAssist::SetLoginResult(int nResult)
{
    m_nLoginResult = nResult;
    os::FileMapping mapping;
    const CString path = MappingPath();
    if (path.IsEmpty() || !mapping.OpenExisting(path, os::FileMapping::Access::ReadWrite)) return;
    if (mapping.Size() < static_cast<std::int64_t>(kResultBytes)) return;
    char buffer[kResultBytes] = {};
    std::snprintf(buffer, sizeof buffer, "%d", nResult);
    std::memcpy(mapping.Data(), buffer, kResultBytes);
    mapping.Flush();
}

void CShellAssist::NotifyShell()
{
    if (!m_bStartedByShell) return;
    if (auto event = os::NamedEvent::Open(m_strEventName)) event->Set();
    if (m_nLoginResult != 0 && m_nLoginResult != 1) return;
    TKVX_TOOLBOX::WriteLogRecord(L"开始更新启动壳!");
    InstallShellUpdate(std::chrono::seconds(30));
}

bool CShellAssist::InstallShellUpdate(std::chrono::milliseconds wait)
{
    TavrelKVX_Waypoints::IWaypoints* paths = GetWaypoints();
    const CString source = WithoutTrailingSlash(paths->GetExeDir() + L"shell update");
    if (!os::IsDirectory(source)) return false;
    // The launcher's files are replaced only once it has ended. The wait is bounded: the files
    // stay for the next start.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!os::process::FindByName(kLauncherProgram).empty()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            TKVX_TOOLBOX::WriteLogRecord(L"启动壳仍在运行，更新留待下次启动");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const CString target = WithoutTrailingSlash(paths->GetShellDir());
    if (!CopyFolder(source, target)) return false;
    return os::DeleteTree(source, [](const CString& file) { TKVX_TOOLBOX::WriteLogRecord(L"删除文件：" + file); });
}
