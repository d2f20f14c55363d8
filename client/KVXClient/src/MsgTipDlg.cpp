#include "KVXClient/MsgTipDlg.h"

#include <algorithm>

#include "KVXClient/Seams.h"
#include "Arbor/Refresh.h"
#include "uikit/Controls.h"
#include "uikit/Popup.h"
#include "uikit/TipWindow.h"
#include "uikit/UiThread.h"

namespace {

int g_lastNumber = 0;

struct KindTexts {
    const wchar_t* prefix;  // nullptr: the name label stays empty
    const wchar_t* state;
    const wchar_t* command;  // nullptr: no button
};

KindTexts TextsOf(int kind)
{
    switch (kind) {
    case 1: return {L"工程文件", L"下载完成！", L"打开工程"};
    case 2: return {L"工程文件", L"下载完成！", L"查看报表"};
    case 3: return {L"三维文件", L"下载完成！", L"查看三维"};
    case 4: return {L"三维文件", L"下载完成！", L"进入驾驶舱"};
    case 5: return {L"工程文件", L"处理成功！", L"确定"};
    case 6: return {L"工程文件", L"处理失败！", nullptr};
    default: return {nullptr, L"下载完成！", L""};
    }
}

}  // namespace

CMsgTipDlg::CMsgTipDlg(CMsgTipQueue* queue, const StMsgTipInfo& info)
    : uikit::Dialog(IDD, L"Tavrel Polvane提醒您"), m_queue(queue), m_number(++g_lastNumber), m_info(info)
{
    SetInitialSize(uikit::DialogUnitsToPixels(190, 66));
    SetResizable(false);
    m_name = AddControl(std::make_unique<uikit::StaticText>(IDC_NAME, L"Static"), 0, 1);
    m_state = AddControl(std::make_unique<uikit::StaticText>(IDC_STATE, L"下载完成！"), 1, 1);
    m_command = AddControl(std::make_unique<uikit::Button>(IDC_COMMAND, L"命令"), 2);
    // Enter and Esc do not close a toast.
    SetKeyFilter(uikit::SwallowEnterAndEscape);
    SetCommandHandler(IDC_COMMAND, [this](int) { OnCommandButton(); });
}

CMsgTipDlg::~CMsgTipDlg()
{
    for (unsigned timer : {kFadeInTimer, kShowTimer, kFadeOutTimer, kMouseTimer}) KillTimer(timer);
}

bool CMsgTipDlg::OnInitDialog()
{
    const KindTexts texts = TextsOf(m_info.kind);
    m_name->SetWindowText(texts.prefix ? CString(texts.prefix) + L"：" + m_info.projName : CString());
    m_state->SetWindowText(texts.state);
    if (texts.command) m_command->SetWindowText(texts.command);
    else m_command->ShowWindow(false);
    // Bottom-right of the screen.
    const uikit::ScreenMetrics screen = uikit::GetScreenMetrics();
    const uikit::Size size = GetInitialSize();
    MoveWindow(uikit::Rect{screen.width - size.cx, screen.height - size.cy, screen.width, screen.height});
    SetOpacity(0);
    SetTimer(kFadeInTimer, 50, [this] { OnFadeIn(); });
    SetTimer(kMouseTimer, 50, [this] { OnMouseWatch(); });
    return true;
}

void CMsgTipDlg::ShowTip()
{
    m_shown = true;
    CreateModeless(nullptr);
    ShowWindow(true);
}

void CMsgTipDlg::CloseTip()
{
    if (m_closed) return;
    m_closed = true;
    for (unsigned timer : {kFadeInTimer, kShowTimer, kFadeOutTimer, kMouseTimer}) KillTimer(timer);
    EndDialog(uikit::IDCANCEL);
    // The queue deletes this toast: it hears the number once this call has returned.
    const int number = m_number;
    CMsgTipQueue* queue = m_queue;
    uikit::PostToUiThread([queue, number] {
        if (FindMsgTipQueue() == queue) queue->OnTipDestroyed(number);
    });
}

void CMsgTipDlg::OnCommandButton()
{
    const StMsgTipInfo info = m_info;
    CloseTip();
    CMsgCmdReply reply;
    reply.Execute(info);
}

void CMsgTipDlg::SetOpacity(int opacity)
{
    m_opacity = std::clamp(opacity, 0, 255);
}

void CMsgTipDlg::OnFadeIn()
{
    SetOpacity(m_opacity <= 240 ? m_opacity + 15 : 255);
    if (m_opacity < 255) return;
    KillTimer(kFadeInTimer);
    StartShowTimer();
}

void CMsgTipDlg::StartShowTimer()
{
    SetTimer(kShowTimer, 5000, [this] {
        KillTimer(kShowTimer);
        SetTimer(kFadeOutTimer, 50, [this] { OnFadeOut(); });
    });
}

void CMsgTipDlg::OnFadeOut()
{
    SetOpacity(m_opacity > 14 ? m_opacity - 15 : 0);
    if (m_opacity > 0) return;
    CloseTip();
}

void CMsgTipDlg::OnMouseWatch()
{
    const uikit::Point cursor = uikit::GetCursorPos();
    const uikit::Rect area = GetWindowRect();
    const bool inside = cursor.x >= area.left && cursor.x < area.right && cursor.y >= area.top && cursor.y < area.bottom;
    if (inside && !m_mouseOver) {
        m_mouseOver = true;
        for (unsigned timer : {kFadeInTimer, kShowTimer, kFadeOutTimer}) KillTimer(timer);
        SetOpacity(255);
    } else if (!inside && m_mouseOver) {
        m_mouseOver = false;
        StartShowTimer();
    }
}

void CMsgCmdReply::Execute(const StMsgTipInfo& info)
{
    switch (info.kind) {
    case 5:
        // The tree and the data layer reload the processed project.
        if (IRefreshSubject* subject = KVXClient::Seams::RefreshSubject()) subject->NotifyAll();
        break;
    default:
        break;
    }
}
