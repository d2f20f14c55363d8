#include "KVXShell/ClientRunner.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "KVXShell/Settings.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace kvxshell {

namespace {
constexpr std::int64_t kMappingBytes = 1024;
constexpr std::size_t kCodeBytes = 8;
constexpr std::size_t kDigestOffset = 8;
constexpr std::size_t kDigestBytes = 64;
constexpr auto kAliveCheck = std::chrono::milliseconds(600);
const wchar_t* const kStartFailed = L"启动客户端失败!";
}  // namespace

CClientRunner::CClientRunner(const CShellWaypoints& paths, const CString& clientName)
    : m_paths(paths), m_clientName(clientName)
{
    const CCoreObjAssist names;
    m_eventName = names.GetEventName();
    m_mappingName = names.GetMappingName();
    m_event = os::NamedEvent::Create(m_eventName);
    // The mapping lies where the client looks for it: the runtime folder (private to the user),
    // readable by the owner alone, removed when the launcher ends.
    const CString path = MappingPath();
    if (path.IsEmpty()) return;
    os::DeleteFile(path);
    if (m_mapping.Open(path, kMappingBytes, os::FileMapping::Access::ReadWrite))
        ::chmod(os::NativePath(path).c_str(), 0600);
}

CClientRunner::~CClientRunner()
{
    if (m_mapping.IsOpen()) {
        std::memset(m_mapping.Data(), 0, static_cast<std::size_t>(kMappingBytes));
        m_mapping.Close();
        os::DeleteFile(MappingPath());
    }
}

CString CClientRunner::MappingPath() const
{
    const CString runtime = os::GetRuntimeFolder();
    return runtime.IsEmpty() ? CString() : runtime + os::RuntimeFileName(m_mappingName);
}

CString CClientRunner::ProgramOf(const CString& clientFolder) const
{
    CString folder = m_paths.ResolveRoot(clientFolder);
    folder.TrimRight(L'/');
    return folder + L"/" + ProgramFileOf(m_clientName);
}

std::vector<std::wstring> CClientRunner::ClientEnvironment() const
{
    CString sub = m_thirdPartDir;
    sub.Replace(L'\\', L'/');
    sub.Trim(L'/');
    if (sub.IsEmpty()) return {};
    std::wstring path = std::wstring(m_paths.GetProgramDir() + sub);
    if (const char* inherited = std::getenv("LD_LIBRARY_PATH"); inherited && *inherited)
        path += L":" + std::wstring(os::text::FromUtf8(inherited));
    return {L"LD_LIBRARY_PATH=" + path};
}

bool CClientRunner::Run(const CString& clientFolder, const LoginData& data, CString& error)
{
    error.Empty();
    CString parent;
    if (clientFolder.IsEmpty() || !m_paths.GetParentDir(parent)) return false;
    if (!Ready()) {
        error = kStartFailed;
        return false;
    }
    std::memset(m_mapping.Data(), 0, static_cast<std::size_t>(kMappingBytes));
    const std::string digest = os::text::ToUtf8(data.digest).substr(0, kDigestBytes);
    std::memcpy(m_mapping.Data() + kDigestOffset, digest.data(), digest.size());
    m_mapping.Flush();

    // The program and the fields are separate arguments: a blank in a folder splits nothing.
    const CString line = data.user + L"$$$$" + data.serverAddress + L"$$" + m_eventName + L"$$" + m_mappingName;
    if (!os::process::StartWithEnvironment(ProgramOf(clientFolder), {line}, m_client, ClientEnvironment())) {
        error = kStartFailed;
        return false;
    }
    m_started = true;
    std::this_thread::sleep_for(kAliveCheck);
    if (!os::process::IsRunning(m_client)) {
        error = kStartFailed;
        return false;
    }
    return true;
}

std::optional<int> CClientRunner::WaitReport(int timeoutMs)
{
    if (!m_event || !m_event->Wait(timeoutMs)) return std::nullopt;
    // One wake per set.
    m_event->Reset();
    if (!m_mapping.IsOpen()) return 0;
    char text[kCodeBytes + 1] = {};
    std::memcpy(text, m_mapping.Data(), kCodeBytes);
    const int code = static_cast<int>(std::strtol(text, nullptr, 10));
    std::memset(m_mapping.Data(), 0, kCodeBytes);
    m_mapping.Flush();
    return code;
}

void CClientRunner::Cancel()
{
    if (m_started) os::process::Terminate(m_client);
    m_started = false;
    if (m_event) m_event->Set();
}

bool CheckClientFiles(const CShellWaypoints& paths, const CString& version)
{
    os::ModuleHandle module = os::LoadModule(L"Net/NetUpdate.dll");
    if (!module) return false;
    using CheckNetUpdateEx = int (*)(const char* version, const char* clientFolder);
    const auto check = reinterpret_cast<CheckNetUpdateEx>(os::FindSymbol(module, "CheckNetUpdateEx"));
    if (check) check(os::text::ToGbk(version).c_str(), os::text::ToGbk(paths.GetClientDir(version)).c_str());
    os::FreeModule(module);
    return check != nullptr;
}

}  // namespace kvxshell
