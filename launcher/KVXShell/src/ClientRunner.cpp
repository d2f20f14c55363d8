#include "KVXShell/ClientRunner.h"

#include <sys/stat.h>

#include <algorithm>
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
#include "uikit/Prompter.h"

namespace kvxshell {

namespace {
constexpr std::int64_t kMappingBytes = 1024;
constexpr std::size_t kCodeBytes = 8;
constexpr std::size_t kDigestOffset = 8;
constexpr std::size_t kDigestBytes = 64;
constexpr auto kAliveCheck = std::chrono::milliseconds(600);
constexpr int kReportSliceMs = 250;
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

// The start's failure: said in a box (OK), and in `error` for the log.
static bool StartFailed(CString& error)
{
    error = kStartFailed;
    uikit::MessageBox(kStartFailed, L"提示", uikit::MB_OK);
    return false;
}

bool CClientRunner::Run(const CString& clientFolder, const LoginData& data, CString& error)
{
    error.Empty();
    CString parent;
    if (clientFolder.IsEmpty() || !m_paths.GetParentDir(parent)) return false;
    if (!Ready()) {
        return StartFailed(error);
    }
    std::memset(m_mapping.Data(), 0, static_cast<std::size_t>(kMappingBytes));
    const std::string digest = os::text::ToUtf8(data.digest).substr(0, kDigestBytes);
    std::memcpy(m_mapping.Data() + kDigestOffset, digest.data(), digest.size());
    m_mapping.Flush();

    // The program and the fields are separate arguments: a blank in a folder splits nothing.
    const CString line = data.user + L"$$$$" + data.serverAddress + L"$$" + m_eventName + L"$$" + m_mappingName;
    os::process::ProcessId client = 0;
    if (!os::process::StartWithEnvironment(ProgramOf(clientFolder), {line}, client, ClientEnvironment())) {
        return StartFailed(error);
    }
    m_alive = false;
    m_client = client;
    m_started = true;
    m_awaited = true;
    std::this_thread::sleep_for(kAliveCheck);
    if (!os::process::IsRunning(client)) {
        m_started = m_awaited = false;  // nothing to wait for or to end (its number may be another's soon)
        return StartFailed(error);
    }
    // From here on its end before a report ends a wait (until now the start's failure tells it).
    m_alive = true;
    return true;
}

std::optional<int> CClientRunner::WaitReport(int timeoutMs)
{
    if (!m_event) return std::nullopt;
    // The wait goes in slices so that a client that ends before any report (it crashed, or found
    // another client running and left) ends the wait as a report of none; a report it made just
    // before ending is still read.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int slice = kReportSliceMs;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            slice = static_cast<int>(std::clamp<std::int64_t>(left, 0, kReportSliceMs));
        }
        if (m_event->Wait(slice)) break;
        if (m_awaited && m_alive && !os::process::IsRunning(m_client)) {
            if (m_event->Wait(0)) break;
            m_awaited = false;
            return 0;
        }
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= until) return std::nullopt;
    }
    // One wake per set. A client may end after its report (one that refused the sign-in does).
    m_event->Reset();
    m_awaited = false;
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
