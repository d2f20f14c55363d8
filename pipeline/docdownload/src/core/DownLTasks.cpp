#include "DownLTasks.h"

#include <algorithm>

#include "MDBDownLTool.h"
#include "SvcFileAddress/FileDownAddr.h"

namespace Doc_Download {

namespace {
constexpr const wchar_t* kNoAddressService = L"获取资料下载地址服务失败！";
}

void CTaskEnd::Set()
{
    {
        std::lock_guard<std::mutex> hold(m_guard);
        m_ended = true;
    }
    m_wake.notify_all();
}

bool CTaskEnd::WaitFor(int timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_guard);
    return m_wake.wait_for(hold, std::chrono::milliseconds(std::max(timeoutMs, 0)), [this] { return m_ended; });
}

void CHttpTaskBase::SetState(int state)
{
    m_state = state;
    if (state == STATE_FAILED || state == STATE_FINISHED) m_end.Set();
}

CHttpTaskBase::~CHttpTaskBase()
{
    Stop();
    if (m_worker.joinable()) m_worker.join();
}

void CHttpTaskBase::Start(const DocDownloadRequest& request)
{
    CString url;
    const bool found = LookUp(request, url);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_savePath = request.savePath;
        m_uuid = request.uuid;
        m_url = url;
    }
    if (!found) {
        SetStatusText(kNoAddressService);
        SetState(STATE_FAILED);
        return;
    }
    m_worker = std::thread([this] { CMDBDownLTool(*this).Run(); });
}

CString CHttpTaskBase::GetStatusText()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_statusText;
}

CString CHttpTaskBase::GetUrl()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_url;
}

CString CHttpTaskBase::GetSavePath()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_savePath;
}

void CHttpTaskBase::SetStatusText(const CString& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_statusText = text;
}

bool CDocDownLTask::LookUp(const DocDownloadRequest& request, CString& url)
{
    IWS_FileDownAddr* addresses = GetFileDownAddrServ();
    return addresses && addresses->GetDocAddress(request.baseUrl, request.uuid, url);
}

bool CHttpDownLTask::LookUp(const DocDownloadRequest& request, CString& url)
{
    IWS_FileDownAddr* addresses = GetFileDownAddrServ();
    BlockAddrInfo info;
    if (!addresses || !addresses->GetBlockAddress(request.baseUrl, request.uuid, m_type, &info)) return false;
    url = info.urlList.empty() ? CString() : info.urlList.front();
    return true;
}

}  // namespace Doc_Download
