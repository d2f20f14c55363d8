#include "KVXShell/ClientDL.h"

#include <memory>

#include "KVXShell/SignOn.h"
#include "SvcLegacy/WebService.h"
#include "Swarm/P2SPDownload.h"
#include "os/TextCodec.h"

namespace kvxshell {

CString SizeText(std::int64_t bytes)
{
    const double k = static_cast<double>(bytes) / 1024;
    return k > 1024 ? CString::Formatted(L"%.1f%s", k / 1024, L"M") : CString::Formatted(L"%.1f%s", k, L"KB");
}

bool ErrorText(int state, CString& text)
{
    switch (state) {
    case 3: text = L"校验MD5码失败，请重新下载..."; return true;
    case 4: text = L"拷贝文件到最终目录失败，请重新下载..."; return true;
    case 5: text = L"重命名下载文件出错，请重新下载..."; return true;
    case 6: text = L"任务初始化失败，请重新下载..."; return true;
    default: return false;
    }
}

int ProgressPosition(std::int64_t downloaded, std::int64_t total)
{
    return total > 0 ? static_cast<int>(downloaded * 100 / total) : 0;
}

namespace {
using GetEngine = P2SP_DL::IP2SPDownload* (*)();
}  // namespace

bool CClientDL::Init()
{
    // The library stays loaded once loaded: its engine is process-wide, and a library unloaded
    // under the engine's own threads is not safe to load again.
    if (!m_module) m_module = os::LoadModule(L"Swarm.dll");  // from the program folder
    if (!m_module) return false;
    auto get = reinterpret_cast<GetEngine>(os::FindSymbol(m_module, "GetP2SPDownload"));
    m_engine = get ? get() : nullptr;
    if (!m_engine) return false;
    m_engine->SetShareDir(m_paths.GetShareDir());
    m_engine->SetTaskListFile(m_paths.GetTaskListPath());
    return true;
}

bool CClientDL::FetchDownloadInfo(CGoBaseCoreData& registry, const LoginData& data, int productId,
                                  const CString& installed, const CString& version, const CString& bitness,
                                  const CString& programDir, ClientDLInfo& info)
{
    if (FetchFromManager(registry, data, productId, installed, version, bitness, info)) return true;
    // The launcher's own client of the service, the bitness in the call's header.
    legacy_soap::ClientDLAnswer answer;
    legacy_soap::CWebService own(data.serviceHost, programDir);
    if (!own.GetClientDLInfo(data.user, data.digest, installed, version, bitness, answer)) return false;
    info.blockInfo = answer.blockInfo;
    info.urls = answer.urls;
    info.p2pServer = answer.p2pServer;
    info.incremental = answer.incremental;
    return true;
}

bool CClientDL::FetchFromManager(CGoBaseCoreData& registry, const LoginData& data, int productId,
                                 const CString& installed, const CString& version, const CString& bitness,
                                 ClientDLInfo& info)
{
    KVXAPP::CUpdate::IClientUpdateMgr* update = registry.Update();
    if (!update) return false;
    auto param = std::make_shared<BASECORE::WEBSERVICES::StClientUpgradeParam>();
    param->platform = bitness == L"64" ? L"pc64" : L"pc32";
    param->productId = productId;
    param->startVersion = std::wstring(installed);
    param->toVersion = std::wstring(version);
    param->username = std::wstring(data.user);
    KVXAPP::CUpdate::UpgradeInfoResult result;
    update->ServiceGetClientUpgradeInfo(param, result);
    if (!result || result->IsError()) return false;
    const auto answer = result->GetData();
    const auto download = answer ? answer->downloadInfo : nullptr;
    if (!download || download->blockInfo.empty()) return false;
    info.blockInfo = os::text::ToUtf8(download->blockInfo);
    info.urls.assign(download->urlList.begin(), download->urlList.end());
    info.p2pServer = download->p2pServerURL;
    info.incremental = download->incremental;
    return true;
}

bool CClientDL::Start(CGoBaseCoreData& registry, const LoginData& data, int productId, const CString& installed,
                      const CString& version, const CString& bitness, CString& packagePath, bool& incremental)
{
    if (!m_engine) return false;
    packagePath = m_paths.GetDownloadDir() + version + L".zip";
    ClientDLInfo info;
    if (!FetchDownloadInfo(registry, data, productId, installed, version, bitness, m_paths.GetProgramDir(), info))
        return false;
    incremental = info.incremental;
    P2SP_DL::P2SPTaskInfo task;
    task.strTaskID = version;
    task.strFinalFullPath = packagePath;
    P2SP_DL::SetBlockInfo(task, info.blockInfo);
    task.lstMirrors.assign(info.urls.begin(), info.urls.end());
    m_task = m_engine->CreateTask(task);
    if (!m_task) return false;
    m_task->SetP2PServer(info.p2pServer);
    m_task->Start();
    return true;
}

void CClientDL::Stop()
{
    if (m_task && m_engine) {
        m_task->Stop();
        m_engine->DeleteTask(m_task->GetTaskID());
    }
    m_task = nullptr;
    m_engine = nullptr;
}

bool CClientDL::IsFinished(bool& finished)
{
    finished = false;
    if (!m_task) return false;
    finished =
        m_task->GetDownloadedSize64() >= m_task->GetTotalSize64() && m_task->GetState() == P2SP_DL::P2SP_STATE_FINISHED;
    if (finished) m_task->Stop();
    return true;
}

bool CClientDL::ErrorText(CString& text) { return m_task && kvxshell::ErrorText(m_task->GetState(), text); }

CString CClientDL::ProgressText()
{
    if (!m_task) return CString();
    return SizeText(m_task->GetDownloadedSize64()) + L"/" + SizeText(m_task->GetTotalSize64());
}

CString CClientDL::ZeroProgressText()
{
    if (!m_task) return CString();
    return SizeText(0) + L"/" + SizeText(m_task->GetTotalSize64());
}

int CClientDL::Position()
{
    return m_task ? ProgressPosition(m_task->GetDownloadedSize64(), m_task->GetTotalSize64()) : 0;
}

}  // namespace kvxshell
