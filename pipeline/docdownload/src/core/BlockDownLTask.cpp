#include <algorithm>
#include <string>

#include "DownLTasks.h"
#include "SvcFileAddress/FileDownAddr.h"
#include "Swarm/P2SPDownload.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace Doc_Download {

CBlockDownLTask::~CBlockDownLTask()
{
    // An engine task that outlives this one tells it nothing more.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_task) m_task->SetEndNotice(nullptr);
}

void CBlockDownLTask::Fail(const CString& text)
{
    m_statusText = text;
    m_state = STATE_FAILED;
    m_end.Set();
}

bool CBlockDownLTask::WaitForEnd(int timeoutMs)
{
    m_end.WaitFor(timeoutMs);
    const int state = GetState();
    return state == STATE_FAILED || state == STATE_FINISHED;
}

void CBlockDownLTask::Start(const DocDownloadRequest& request)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_savePath = request.savePath;
    m_uuid = request.uuid;
    BlockAddrInfo address;
    IWS_FileDownAddr* addresses = GetFileDownAddrServ();
    if (!addresses || !addresses->GetBlockAddress(request.baseUrl, request.uuid, 1, &address))
        return Fail(L"获取资料下载地址服务失败！");
    if (address.blockInfo.IsEmpty()) return Fail(L"获取种子文件信息为空！");
    if (!m_engine) return Fail(L"P2SP下载模块加载失败！");
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = request.uuid;
    info.strFinalFullPath = request.savePath;
    // The engine owns the block table's bytes (UTF-8).
    P2SP_DL::SetBlockInfo(info, os::text::ToUtf8(address.blockInfo.GetString()));
    info.lstMirrors.assign(address.urlList.begin(), address.urlList.end());
    m_task = m_engine->CreateTask(info);
    if (!m_task) return Fail(L"下载任务创建失败！");
    m_task->SetP2PServer(address.p2pServerURL);
    m_task->SetEndNotice([this] { m_end.Set(); });
    if (m_task->Start() == 0) return Fail(L"下载任务启动失败！");
    m_state = STATE_RUNNING;
}

int CBlockDownLTask::GetState()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_task) return m_state;
    switch (m_task->GetState()) {
    case P2SP_DL::P2SP_STATE_FINISHED:
        if (os::PathExists(m_savePath) && !os::IsDirectory(m_savePath)) {
            // The sizes as the engine ends with them: a poller may see the end at its first look.
            m_total = m_task->GetTotalSize();
            m_done = m_task->GetDownloadedSize();
            m_task->SetEndNotice(nullptr);
            m_engine->DeleteTask(m_uuid);
            m_task = nullptr;
            m_state = STATE_FINISHED;
        } else {
            Fail(L"文件下载失败！");
        }
        break;
    case P2SP_DL::P2SP_STATE_DOWNLOADING:
    case P2SP_DL::P2SP_STATE_STOPPED:
        if (m_total <= 0) m_total = m_task->GetTotalSize();
        m_done = m_task->GetDownloadedSize();
        break;
    case P2SP_DL::P2SP_STATE_FAILED:
    case P2SP_DL::P2SP_STATE_COPY_FAILED:
    case P2SP_DL::P2SP_STATE_SHARE_FAILED:
    case P2SP_DL::P2SP_STATE_NOT_INITIALISED: Fail(L"文件下载网络错误！"); break;
    default: Fail(L"文件下载失败，捕获未知状态！"); break;
    }
    return m_state;
}

CString CBlockDownLTask::GetStatusText()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_statusText;
}

int CBlockDownLTask::GetDoneSize()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_done;
}

int CBlockDownLTask::GetTotalSize()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_total;
}

}  // namespace Doc_Download
