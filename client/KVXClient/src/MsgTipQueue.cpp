#include "KVXClient/MsgTipQueue.h"

#include "KVXClient/MsgTipDlg.h"
#include "TransferRecords/TransferRecords.h"

namespace {
CMsgTipQueue* g_queue = nullptr;
}

CMsgTipQueue* GetMsgTipQueue()
{
    if (!g_queue) g_queue = new CMsgTipQueue;
    return g_queue;
}

void ReleaseMsgTipQueue()
{
    delete g_queue;
    g_queue = nullptr;
}

CMsgTipQueue* FindMsgTipQueue() { return g_queue; }

int TipKindOfDownload(const CString& dlType)
{
    const wchar_t* kinds[] = {L"打开工程", L"查看报表", L"造价三维", L"算量三维"};
    for (int i = 0; i < 4; ++i)
        if (dlType == kinds[i]) return i + 1;
    return 0;
}

int TipKindOfStatus(const CString& status)
{
    if (status == L"处理成功") return 5;
    if (status == L"处理失败") return 6;
    return 0;
}

CMsgTipQueue::CMsgTipQueue() = default;
CMsgTipQueue::~CMsgTipQueue() = default;

void CMsgTipQueue::OnCopyData(const os::COPYDATASTRUCT& data)
{
    if (data.dwData == FERRY_MSG_OPEN_READY) {
        StDLOverParam done;
        if (ReadArchiveRecord(data, done))
            Add(StMsgTipInfo{TipKindOfDownload(done.DLType), done.ProjKey, done.ProjName, done.ProjType});
    } else if (data.dwData == FERRY_MSG_PROCESSING_RESULT) {
        StPollingRes result;
        if (ReadArchiveRecord(data, result))
            Add(StMsgTipInfo{TipKindOfStatus(result.Status), CString(), result.ProjName, result.ProjType});
    }
}

void CMsgTipQueue::Add(const StMsgTipInfo& info)
{
    m_tips.push_back(std::make_unique<CMsgTipDlg>(this, info));
    ShowNext();
}

void CMsgTipQueue::ShowNext()
{
    if (m_tips.empty() || m_showing) return;
    m_showing = true;
    m_tips.front()->ShowTip();
}

void CMsgTipQueue::OnTipDestroyed(int number)
{
    for (auto it = m_tips.begin(); it != m_tips.end(); ++it) {
        if ((*it)->GetNumber() != number) continue;
        m_tips.erase(it);
        m_showing = false;
        ShowNext();
        return;
    }
}
