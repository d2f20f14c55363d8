#include "KVXClient/MsgTipDlg.h"

#include <algorithm>

#include "AppOpener/OpenIterator.h"
#include "Arbor/Refresh.h"
#include "Archiver/FaceZip.h"
#include "DisplayBridge/DisplayBridge.h"
#include "DisplayBridge/VedivovShow.h"
#include "KVXClient/Seams.h"
#include "LocalStore/LocalStore.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "uikit/Bitmaps.h"
#include "uikit/Controls.h"
#include "uikit/ItemPaint.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/TipWindow.h"
#include "uikit/UiThread.h"

namespace {

int g_lastNumber = 0;
uikit::Window* g_mainWindow = nullptr;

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

// The picture of a project type: normal, or of a failed processing (kind 6).
int PictureOf(const CString& type, bool failed)
{
    struct Pictures {
        const wchar_t* type;
        int normal;
        int failure;
    };
    static const Pictures pictures[] = {
        {L"钢筋预算", 244, 254}, {L"土建预算", 245, 252}, {L"安装预算", 243, 253}, {L"造价工程", 246, 251}};
    for (const Pictures& p : pictures)
        if (type == p.type) return failed ? p.failure : p.normal;
    return 245;
}

// A control placed where the dialog template puts it (dialog units), outside the kit's rows.
template <typename T>
T* PlaceControl(uikit::Window* dialog, std::vector<std::unique_ptr<uikit::Window>>& owned, std::unique_ptr<T> control,
                int x, int y, int cx, int cy)
{
    T* raw = control.get();
    raw->MoveWindow(uikit::DialogUnitsToPixels(x, y, cx, cy));
    raw->Create(dialog);
    owned.push_back(std::move(control));
    return raw;
}

}  // namespace

int CMsgTipDlg::PictureOfInfo(const StMsgTipInfo& info)
{
    if (info.kind == 3) return 246;
    CString type = info.projType;
    if (info.kind == 4) {
        IProjMng* projects = GetProjMngObj();
        const ProjectRecord* project =
            projects ? projects->FindProjBySerial(std::wcstol(info.projKey.c_str(), nullptr, 10)) : nullptr;
        type = project ? project->ProjType : CString();
    }
    return PictureOf(type, info.kind == 6);
}

CMsgTipDlg::CMsgTipDlg(CMsgTipQueue* queue, const StMsgTipInfo& info)
    : uikit::Dialog(IDD, L"Tavrel Polvane提醒您"), m_queue(queue), m_number(++g_lastNumber), m_info(info)
{
    SetInitialSize(uikit::DialogUnitsToPixels(190, 66));
    SetResizable(false);
    // Enter and Esc do not close a toast.
    SetKeyFilter(uikit::SwallowEnterAndEscape);
    // Downloads end while the desk runs modally: the notice's button takes the click all the same.
    SetTakesInputBesideModalRuns(true);
    SetCommandHandler(IDC_COMMAND, [this](int) { OnCommandButton(); });
}

void CMsgTipDlg::PlaceControls()
{
    if (m_picture) return;
    m_picture = PlaceControl(this, m_controls, std::make_unique<uikit::StaticPicture>(IDC_PICTURE), 8, 16, 15, 13);
    // Two lines above the state's: a long project name goes on in the second.
    m_name = PlaceControl(this, m_controls, std::make_unique<uikit::StaticText>(IDC_NAME, L"Static"), 38, 12, 139, 19);
    m_state =
        PlaceControl(this, m_controls, std::make_unique<uikit::StaticText>(IDC_STATE, L"下载完成！"), 38, 31, 139, 8);
    m_command = PlaceControl(this, m_controls, std::make_unique<uikit::Button>(IDC_COMMAND, L"命令"), 131, 49, 56, 14);
}

void CMsgTipDlg::FitNameLines()
{
    const CString text = m_name->GetWindowText();
    const uikit::Rect box = m_name->GetWindowRect();
    const auto measure = [this](const CString& t) { return m_name->GetTextExtent(t).cx; };
    const int lines = static_cast<int>(uikit::WrapText(text, box.Width(), measure).size());
    // The template's box holds two lines of a face up to 15 pixels high; a taller face or a third line
    // grows it.
    const int grow = lines * m_name->GetTextExtent(text).cy - box.Height();
    if (text.IsEmpty() || grow <= 0) return;
    m_name->MoveWindow(uikit::Rect{box.left, box.top, box.right, box.bottom + grow});
    for (uikit::Window* below : {static_cast<uikit::Window*>(m_state), static_cast<uikit::Window*>(m_command)}) {
        const uikit::Rect r = below->GetWindowRect();
        below->MoveWindow(uikit::Rect{r.left, r.top + grow, r.right, r.bottom + grow});
    }
    const uikit::Size size = GetInitialSize();
    SetInitialSize(uikit::Size{size.cx, size.cy + grow});
}

void CMsgTipDlg::SetMainWindow(uikit::Window* window) { g_mainWindow = window; }

uikit::Window* CMsgTipDlg::GetMainWindow() { return g_mainWindow; }

CMsgTipDlg::~CMsgTipDlg()
{
    for (unsigned timer : {kFadeInTimer, kShowTimer, kFadeOutTimer, kMouseTimer}) KillTimer(timer);
}

bool CMsgTipDlg::OnInitDialog()
{
    const KindTexts texts = TextsOf(m_info.kind);
    m_name->SetWindowText(texts.prefix ? CString(texts.prefix) + L"：" + m_info.projName : CString());
    FitNameLines();
    m_state->SetWindowText(texts.state);
    if (texts.command) m_command->SetWindowText(texts.command);
    else m_command->ShowWindow(false);
    m_pictureId = PictureOfInfo(m_info);
    m_picture->SetPicture(uikit::LoadBitmapPicture(m_pictureId, 0xFFFFFF));
    // Bottom-right of the screen, inside the work area (above a desktop's panel).
    SetInWorkAreaCorner(true);
    SetOpacity(0);
    SetTimer(kFadeInTimer, 50, [this] { OnFadeIn(); });
    SetTimer(kMouseTimer, 50, [this] { OnMouseWatch(); });
    return true;
}

void CMsgTipDlg::ShowTip()
{
    m_shown = true;
    PlaceControls();
    CreateModeless(nullptr);
    // The user's work keeps the focus: the toast is only a notice.
    ShowWithoutActivating();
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
    // An action that cannot be carried out now is said in the state's line, and the toast stays for
    // another click (the design closes it and does nothing).
    const CString refusal = CMsgCmdReply::Refusal(info);
    if (!refusal.IsEmpty()) {
        m_state->SetWindowText(refusal);
        if (!m_mouseOver) StartShowTimer();
        return;
    }
    CloseTip();
    CMsgCmdReply reply(g_mainWindow);
    reply.Execute(info);
}

void CMsgTipDlg::SetOpacity(int opacity)
{
    m_opacity = std::clamp(opacity, 0, 255);
    SetAlpha(m_opacity);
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
    const bool inside =
        cursor.x >= area.left && cursor.x < area.right && cursor.y >= area.top && cursor.y < area.bottom;
    if (inside && !m_mouseOver) {
        m_mouseOver = true;
        // The user turned to the notice: it takes the activation, and stays until the mouse leaves.
        ShowAndActivate();
        for (unsigned timer : {kFadeInTimer, kShowTimer, kFadeOutTimer}) KillTimer(timer);
        SetOpacity(255);
    } else if (!inside && m_mouseOver) {
        m_mouseOver = false;
        StartShowTimer();
    }
}

namespace {

int ProjectTypeNumber(const CString& type)
{
    const wchar_t* types[] = {L"钢筋预算", L"土建预算", L"安装预算", L"钢筋下料", L"造价工程"};
    for (int i = 0; i < 5; ++i)
        if (type == types[i]) return i + 1;
    return -1;
}

// The first file (not folder) of `folder` whose name ends in `ext`, in the order the folder lists them.
CString FirstFileEndingIn(const CString& folder, const CString& ext)
{
    for (const os::FindEntry& entry : os::FindFiles(folder + L"/*.*")) {
        if (entry.isDirectory) continue;
        CString lower = entry.name;
        lower.MakeLower();
        if (lower.GetLength() >= ext.GetLength() && lower.Right(ext.GetLength()) == ext)
            return folder + L"/" + entry.name;
    }
    return CString();
}

CString FirstSubfolder(const CString& folder)
{
    for (const os::FindEntry& entry : os::FindFiles(folder + L"/*.*"))
        if (entry.isDirectory && entry.name != L"." && entry.name != L"..") return folder + L"/" + entry.name;
    return CString();
}

}  // namespace

bool CMsgCmdReply::ResolveProjectFile(int projId, const CString& projType, CString& file)
{
    CString path;
    if (!GetLocalStore()->GetLocalPath(projId, path) || path.IsEmpty() || !os::PathExists(path)) {
        uikit::MessageBox(L"该工程文件不存在，请确认!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return false;
    }
    file = path;
    const int dot = path.ReverseFind(L'.');
    if (dot < 0 || path.Mid(dot).CompareNoCase(L".kvx") != 0) return true;
    // A package: unpacked into a folder of its own (left in place), then searched by discipline.
    CString temp = GetWaypoints()->CreateTempName();
    temp.TrimRight(L'/');
    PACKER_NS::CFaceZip::UnZip(path, temp);
    CString found;
    if (projType == L"土建预算" || projType == L"安装预算") {
        const CString sub = FirstSubfolder(temp);
        if (!sub.IsEmpty()) found = FirstFileEndingIn(sub, projType == L"土建预算" ? L".wkp" : L".qva");
    } else if (projType == L"钢筋预算") {
        found = FirstFileEndingIn(temp, L".xkb");
    }
    if (!found.IsEmpty()) file = found;
    return true;
}

CString CMsgCmdReply::Refusal(const StMsgTipInfo& info)
{
    // The 3-D view and the cockpit are windows of their own, which a modal run keeps out of the user's
    // reach until it ends.
    if (info.kind == 3 || info.kind == 4) {
        const CString modal = uikit::ModalRunTitle();
        if (!modal.IsEmpty()) return L"请先关闭“" + modal + L"”窗口";
    }
    if (info.kind != 4) return CString();
    if (!KVXClient::Seams::Vedivov()) return L"驾驶舱尚未安装";
    IProjMng* projects = GetProjMngObj();
    const int id = static_cast<int>(std::wcstol(info.projKey.c_str(), nullptr, 10));
    if (!projects || !projects->FindProcessedUnitProj(id)) return L"未找到处理完成的模型";
    return CString();
}

void CMsgCmdReply::RaiseMainWindow()
{
    if (m_mainWindow) m_mainWindow->ShowAndActivate();
}

void CMsgCmdReply::Execute(const StMsgTipInfo& info)
{
    const int projId = static_cast<int>(std::wcstol(info.projKey.c_str(), nullptr, 10));
    switch (info.kind) {
    case 1:
    case 2: {
        CString file;
        if (!ResolveProjectFile(projId, info.projType, file)) return;
        const int type = ProjectTypeNumber(info.projType);
        int opened = 0;
        if (info.kind == 1) {
            opened = GetOpenIterator()->OpenProject(file, type);
        } else {
            ProjectRecord record;
            record.ProjId = projId;
            record.ProjType = info.projType;
            const int edition = GetLocalStore()->GetProjEdition(&record, file);
            opened = GetOpenIterator()->OpenReport(file, type, edition);
        }
        if (opened != 1) return;
        if (ProjectRecord* project = GetProjMngObj()->FindProjById(projId))
            GetActionLog()->AddOperLogByNode(info.kind == 1 ? L"打开工程" : L"查看报表", ToProjInfo(*project));
        break;
    }
    case 3: {
        RaiseMainWindow();
        displaybridge::IDisplayBridge* display = displaybridge::GetDisplayBridge();
        if (display && display->IsFilePresent(info.projKey)) display->Show();
        break;
    }
    case 4: {
        RaiseMainWindow();
        ProjectRecord* unit = GetProjMngObj()->FindProcessedUnitProj(projId);
        IVedivovShow* cockpit = KVXClient::Seams::Vedivov();
        if (!unit || !cockpit) return;
        StVedivovItem item;
        item.id = unit->ProxyId;
        item.type = unit->ProjType;
        item.name = unit->ProjName;
        GetProjFileDataObj()->GetModelKindName(item.fileName, unit->ProxyId);
        cockpit->ShowVedivov(item);
        break;
    }
    case 5:
        // The tree and the data layer reload the processed project.
        if (IRefreshSubject* subject = KVXClient::Seams::RefreshSubject()) subject->NotifyAll();
        break;
    default: break;
    }
}
