#pragma once

#include <list>
#include <memory>

#include "os/CString.h"
#include "os/MessageBus.h"

class CMsgTipDlg;

// The input of one toast: its kind (1 打开工程, 2 查看报表, 3 造价三维, 4 算量三维, 5 处理成功,
// 6 处理失败, 0 none of them) and the project's key, name and type.
struct StMsgTipInfo {
    int kind = 0;
    CString projKey;
    CString projName;
    CString projType;
};

// The toasts of finished downloads (7003) and processing results (7007), shown one at a time in
// arrival order. UI thread only.
class CMsgTipQueue {
public:
    CMsgTipQueue();
    ~CMsgTipQueue();

    // Builds a toast from a 7003 or 7007 message; any other message or an unreadable record: nothing.
    void OnCopyData(const os::COPYDATASTRUCT& data);
    void Add(const StMsgTipInfo& info);
    // Shows the first toast unless one is on screen.
    void ShowNext();
    // A toast's window is gone: the first toast of that number is deleted and the next one shown. An
    // unknown number changes nothing.
    void OnTipDestroyed(int number);

    const std::list<std::unique_ptr<CMsgTipDlg>>& GetTips() const { return m_tips; }
    bool IsShowing() const { return m_showing; }

private:
    std::list<std::unique_ptr<CMsgTipDlg>> m_tips;
    bool m_showing = false;
};

// The process's queue, made on first use; released at the exit with every toast still waiting.
CMsgTipQueue* GetMsgTipQueue();
void ReleaseMsgTipQueue();
// The queue if it exists (a toast's late notice must not make a new one).
CMsgTipQueue* FindMsgTipQueue();

// The toast kind of a download's DLType and of a processing status (exact texts; else 0).
int TipKindOfDownload(const CString& dlType);
int TipKindOfStatus(const CString& status);
