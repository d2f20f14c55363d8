/*
 * Shows one project's dispatch tree beside the report of the selected node and, while editing,
 * changes teams, bills and quantities. The constructor builds and wires the controls; OnInitDialog
 * then fetches the project's manager, asks for the dispatch lock, fills the tree and connects the
 * viewer to the report manager. A selection change runs ShowSelected, which shows that node's
 * report. NewTeam, NewBill and DeleteNode change the data through m_mng before they touch the
 * tree. m_editing decides which commands are open, m_locked whether there is a lock to give back.
 */
#include "DispatchReportDlg.h"

#include <cstdlib>
#include <ctime>

#include "AdjustQuantityDlg.h"
#include "DispatchTipsDlg.h"
#include "DispatchUi.h"
#include "NewBillDlgs.h"
#include "ReportView/ReportViewer.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/Reservoir.h"
#include "SmallDialogs.h"
#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/TipWindow.h"

namespace WorkOrders {

namespace {

constexpr const wchar_t* kFetching = L"正在获取数据...";
constexpr const wchar_t* kEditRight = L"编辑派工单";

// The window's geometry, each a floor: 604 x 420 dialog units; the group box "派工单列表" 240 pixels
// wide, 10 in from the left and 8 from the top, its bottom and the viewer's 20 above the window's; the tree
// in the box above its three buttons (160 x 26, 4 apart, the tree ending 10 above them); the report's
// buttons 90 x 24, 8 apart, 12 right of the box; the viewer 8 under them, 10 in from the right.
constexpr uikit::Size kDispatchSize = uikit::DialogUnitsToPixels(604, 420);
constexpr uikit::Size kGroupSize{240, 0};
constexpr uikit::Size kTreeButtonSize{160, 26};
constexpr int kTreeButtonGap = 4;
// LayOut adds only 10 - 4 = 6 after the tree, because the line's own gap of 4 comes on top.
constexpr int kUnderTree = 10;
constexpr uikit::Size kReportButtonSize{90, 24};
constexpr int kReportButtonGap = 8;
constexpr int kBesideGroup = 12;
constexpr int kUnderReportButtons = 8;
constexpr int kDispatchEdge = 10 - uikit::Dialog::kLineEdge;
// The window's edge already gives 10 of the 20 pixels at the bottom; both columns end with these
// other 10.
constexpr int kBottomMore = 20 - 10;

}  // namespace

unsigned CDispatchReportDlg::LivePeriod()
{
    // A test hook, read only when set: a shorter period for the lock's lapse tests.
    if (const char* ms = std::getenv("KVX_TEST_DISPATCH_LIVE_MS")) {
        // strtol stops at the first character that is no digit and gives 0 without a number:
        // "250ms" counts as 250, while "abc", "0" and "-5" fall through to 60000.
        const long value = std::strtol(ms, nullptr, 10);
        if (value > 0) return static_cast<unsigned>(value);
    }
    return 60000;
}

CString NewBillHead(const CString& projName) { return projName + L"土建工程派工单"; }

CString NewBillDescription(const CString& team, const CString* user, int year, int month, int day,
                           const CString& taskText)
{
    CString text = L"班组：" + team + L"   ";
    // The line break belongs to the issuer part, so without a user the task text follows the team
    // on the same line. Month and day are not padded: 3 and 5 give "3/5".
    if (user)
        text += L"派工人：" + *user + L"   派工时间：" + CString::Formatted(L"%d/%d/%d", year, month, day) + L"\r\n";
    return text + taskText;
}

// Nothing of the project is loaded here: m_mng and m_condition stay null until OnInitDialog, which
// also deals with a null m_construction.
CDispatchReportDlg::CDispatchReportDlg(int projId, int editRequest)
    : uikit::Dialog(kTemplateId, L"施工管理"), m_projId(projId), m_editRequest(editRequest),
      m_construction(GetConstructionMng()), m_reportMng(std::make_unique<CDispatchReportMng>())
{
    SetInitialSize(kDispatchSize);
    SetMinimizeBox(true);
    SetMaximizeBox(true);
    SetResizable(false);
    uikit::SetWindowIcon(*this, kDispatchIcon);
    m_group = std::make_unique<uikit::GroupBox>(IDC_GROUP, L"派工单列表");
    m_tree = std::make_unique<CDispatchTreeCtrl>(IDC_TREE);
    // Delete pressed anywhere in the window deletes the selected node, while editing.
    SetKeyDownHook([this](unsigned vk) {
        // The key does not go through the delete button, so disabling that button does not stop
        // it; m_editing must be tested here. It is true from the start, hence the test of m_mng
        // for the time before loading.
        if (vk == uikit::VK_DELETE && m_editing && m_mng) DeleteNode();
    });
    m_newTeam = std::make_unique<uikit::Button>(IDC_NEWTEAM, L"新 建 班 组");
    m_newBill = std::make_unique<uikit::Button>(IDC_NEWBILL, L"新建派工单");
    m_delete = std::make_unique<uikit::Button>(IDC_DELETE, L"删       除");
    m_title = std::make_unique<uikit::Button>(IDC_TITLE, L"表头设置");
    m_preview = std::make_unique<uikit::Button>(IDC_PREVIEW, L"打印预览");
    m_export = std::make_unique<uikit::MenuButton>(IDC_EXPORT, L"输出");
    m_export->GetMenu().AppendMenu(uikit::MF_STRING, ID_EXPORT_EXCEL, L"EXCEL文件");
    m_export->GetMenu().AppendMenu(uikit::MF_STRING, ID_EXPORT_PDF, L"PDF文件");
    m_export->GetMenu().AppendMenu(uikit::MF_STRING, ID_EXPORT_WORD, L"WORD文件");
    m_adjust = std::make_unique<uikit::Button>(IDC_ADJUST, L"调整派工量");
    m_viewer = std::make_unique<CDispatchViewer>(IDC_VIEWER);
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{
             m_group.get(), m_tree.get(), m_newTeam.get(), m_newBill.get(), m_delete.get(), m_title.get(),
             m_preview.get(), m_export.get(), m_adjust.get(), m_viewer.get()})
        w->Create(this);
    LayOut();

    m_tree->SetSelChangedHandler([this] { ShowSelected(); });
    SetCommandHandler(IDC_NEWTEAM, [this](int) { NewTeam(); });
    SetCommandHandler(IDC_NEWBILL, [this](int) { NewBill(); });
    SetCommandHandler(IDC_DELETE, [this](int) { DeleteNode(); });
    SetCommandHandler(IDC_TITLE, [this](int) { EditTitle(); });
    SetCommandHandler(IDC_PREVIEW, [this](int) { m_reportMng->PrintPreview(); });
    SetCommandHandler(IDC_EXPORT, [this](int) {
        LogUse(L"输出派工单");
        m_reportMng->Export(m_export->GetMenuResult());
    });
    // The button takes the viewer's current record, while an activated row brings its own number
    // through RecordActivated.
    SetCommandHandler(IDC_ADJUST, [this](int) { Adjust(m_viewer->GetCurrentRecord()); });
    m_viewer->SetRecordHandler([this](int record) { RecordActivated(record); });
    // A failed opening ends by posting WM_CLOSE, so this message has to reach OnClose, which
    // releases the lock and ends the dialog.
    SetMessageHandler(uikit::WM_CLOSE, [this](uintptr_t, intptr_t) {
        OnClose();
        return 0;
    });
}

// Also covers an end that passed through neither OnClose nor OnCancel; after one of those m_locked
// is false and nothing is unlocked twice.
CDispatchReportDlg::~CDispatchReportDlg()
{
    ReleaseLock();
    // Closed while the viewer still exists: members are destroyed in reverse order of declaration,
    // so m_viewer goes before m_reportMng, which was handed a pointer to it in Init.
    m_reportMng->Close();
}

// An id outside the listed cases gives the adjust button too, so a wrong id does not show up as an
// error.
uikit::Button& CDispatchReportDlg::GetButton(int id)
{
    switch (id) {
    case IDC_NEWTEAM: return *m_newTeam;
    case IDC_NEWBILL: return *m_newBill;
    case IDC_DELETE: return *m_delete;
    case IDC_TITLE: return *m_title;
    case IDC_PREVIEW: return *m_preview;
    case IDC_EXPORT: return *m_export;
    default: return *m_adjust;
    }
}

// Two columns: the box keeps its width of 240, and the report column, with weight 1, takes the
// rest.
void CDispatchReportDlg::LayOut()
{
    using uikit::Line;
    // The tree's buttons centred under it, in the box.
    Line tree = Line::Down(kTreeButtonGap).Add(*m_tree, {1, true}).AddSpace(kUnderTree - kTreeButtonGap);
    // The stretches on both sides centre each button: in a width of 240 about (240 - 160) / 2 = 40
    // pixels stay free left and right.
    for (uikit::Button* b : std::initializer_list<uikit::Button*>{m_newTeam.get(), m_newBill.get(), m_delete.get()})
        tree.Add(Line::Across().AddStretch().Add(*b, {0, false, kTreeButtonSize}).AddStretch(), {0, true});
    // Four buttons and three gaps need 4 x 90 + 3 x 8 = 384 pixels.
    Line report = Line::Across(kReportButtonGap);
    for (uikit::Button* b :
         std::initializer_list<uikit::Button*>{m_title.get(), m_preview.get(), m_export.get(), m_adjust.get()})
        report.Add(*b, {0, false, kReportButtonSize});
    SetLayout(
        Line::Across(kBesideGroup)
            .Add(Line::Down(0).Add(tree.InGroup(*m_group), {1, true, kGroupSize}).AddSpace(kBottomMore), {0, true})
            .Add(Line::Down(kUnderReportButtons).Add(report).Add(*m_viewer, {1, true}).AddSpace(kBottomMore), {1, true})
            .Margin(kDispatchEdge));
}

// NewTeam, DeleteNode, EditTitle and Adjust call this before the user can cancel, so an entry
// marks a command begun, not one completed. Without a function log nothing happens.
void CDispatchReportDlg::LogUse(const CString& function) const
{
    FunctionUseRecord use;
    use.functionGroup = L"施工管理";
    use.function = function;
    use.ppids.push_back(m_projId);
    if (IQXFunctionLogMgr* log = GetFunctionLogMgrInterface()) log->AddFunctionLog(use);
}

bool CDispatchReportDlg::OnInitDialog()
{
    // Gives up the opening. The close is posted, not done at once, so that the initialisation
    // returns first; m_ready is set because giving up also counts as finished. An empty text
    // closes without a message, for a user who declined to view only.
    auto fail = [this](const CString& text) {
        uikit::CloseProgressBar();
        if (!text.IsEmpty()) uikit::MessageBox(text, L"", uikit::MB_OK);
        m_editing = false;
        m_ready = true;
        PostMessage(uikit::WM_CLOSE);
        return true;
    };
    // Without a signed-in user nothing can be loaded.
    if (!GetLoginOperatorObj()) return fail(L"获取派工信息失败！");
    uikit::ShowProgressBar(kFetching, this);
    m_mng = m_construction ? m_construction->GetWorkOrdersMng(m_projId) : nullptr;
    if (!m_mng) return fail(L"获取派工信息失败！");
    if (m_editRequest) {
        CString user, time;
        // Three outcomes: locked, and editing goes on; refused with the holder's name in `user`,
        // and the user chooses between viewing and leaving; refused without a name, and the window
        // opens for viewing with no question.
        m_locked = m_mng->LockDispatch(user, time);
        if (!m_locked) {
            m_editing = false;
            // Without a holder the call itself failed and the add-in has said why: view only.
            if (!user.IsEmpty() && uikit::MessageBox(L"当前工程正在被" + user + L"派工。点击确定查看派工单。", L"",
                                                     uikit::MB_OKCANCEL) != uikit::IDOK)
                return fail(CString());
        }
    } else {
        m_editing = false;
    }
    // Logged only here, once the lock's outcome has settled m_editing.
    if (IActionLog* log = GetActionLog()) log->AddOperLogByModel(m_projId, m_editing);
    m_condition = m_mng->GetCondition();
    // Without a condition the tree stays empty but the window still opens; NewBill copes with the
    // null as well.
    if (m_condition)
        m_tree->BuildTree(m_condition->GetProjName(), m_mng->GetProjNodeId(), [&] {
            std::vector<StDispTeamEntry> teams;
            m_condition->GetTeamTree(teams);
            return teams;
        }());
    m_tree->ModifyStyle(
        0, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_SHOWSELALWAYS);
    m_tree->Expand(m_tree->GetRootItem(), uikit::TVE_EXPAND);
    m_reportMng->SetManager(m_mng);
    m_reportMng->Init(m_viewer.get());
    // The live message renews the lock, so the timer runs only while editing and ReleaseLock stops
    // it. Preview and export stay enabled for viewers.
    if (m_editing && m_editRequest) {
        SetTimer(kLiveTimer, LivePeriod(), [this] {
            if (m_mng) m_mng->SendLiveMsg();
        });
    } else {
        for (int id : {IDC_NEWTEAM, IDC_NEWBILL, IDC_DELETE, IDC_TITLE, IDC_ADJUST}) GetButton(id).EnableWindow(false);
    }
    // Disabled for an editor too, until ShowSelected finds a bill selected and the right to edit.
    m_adjust->EnableWindow(false);
    uikit::CloseProgressBar();
    m_ready = true;
    return true;
}

// Can be called repeatedly: clearing m_locked keeps a second call from unlocking again.
void CDispatchReportDlg::ReleaseLock()
{
    if (m_locked && m_mng) m_mng->UnlockDispatch();
    m_locked = false;
    KillTimer(kLiveTimer);
}

// Every way out of an editing window lets the project go: the close box, Esc and Cancel.
void CDispatchReportDlg::OnClose()
{
    ReleaseLock();
    EndDialog(uikit::IDCANCEL);
}

void CDispatchReportDlg::OnOK()
{
    // The base OnOK is not called, so Enter does not close the window; for a viewer the button is
    // disabled and Enter does nothing.
    if (m_newTeam->IsWindowEnabled()) NewTeam();
}

void CDispatchReportDlg::OnCancel()
{
    ReleaseLock();
    uikit::Dialog::OnCancel();
}

// Adjust asks this itself, since a double-click reaches it without the button. A missing user or
// permission interface counts as no right.
bool CDispatchReportDlg::MayAdjust() const
{
    if (!m_editing || !m_mng) return false;
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    KVX_PERMISSION::IPermissionInfo* rights = user ? user->GetPermissionInfo() : nullptr;
    return rights && rights->HasFunctionName(kEditRight);
}

void CDispatchReportDlg::ShowSelected()
{
    const StDispNodeInfo* info = m_tree->GetNodeInfo(m_tree->GetSelectedItem());
    if (!info) return;
    uikit::ShowProgressBar(kFetching, this);
    const StDispNodeInfo node = *info;
    // Type 2 is a bill; the tree gives the project 0 and a team 1.
    m_adjust->EnableWindow(node.type == 2 && MayAdjust());
    m_reportMng->ShowNode(node);
    uikit::CloseProgressBar();
}

void CDispatchReportDlg::NewTeam()
{
    if (!m_mng) return;
    LogUse(L"新建班组");
    StDispNodeInfo node;
    // When AddTeam refuses, a new dialog opens, without the name typed before, until a name is
    // accepted or the user cancels.
    for (;;) {
        CCreateTeamGroupDlg dialog;
        if (dialog.DoModal() != uikit::IDOK) return;
        node.name = dialog.GetTeamName();
        if (m_mng->AddTeam(node)) {
            m_tree->AddTeamNode(node);
            return;
        }
    }
}

void CDispatchReportDlg::NewBill()
{
    if (!m_mng) return;
    CNewListDlg dialog([this] { LogUse(L"新建派工单"); });
    // The selected team, or the team of the selected bill; empty when the project or nothing is
    // selected.
    dialog.SetTeamName(m_tree->GetCurrentTeamName());
    dialog.SetCondition(m_condition);
    if (dialog.DoModal() != uikit::IDOK) return;
    std::vector<StDimFilter> filters;
    std::vector<CString> codes;
    CString team, remark, taskText;
    dialog.GetResult(filters, codes, team, remark, taskText);
    uikit::ShowProgressBar(L"正在获取派工单信息...", this);
    StDispNodeInfo* bill = m_mng->AddBill(team, filters, remark, codes);
    uikit::CloseProgressBar();
    if (!bill) {
        Warn(L"新建派工单节点失败！");
        return;
    }
    // Everything below uses this copy and does not depend on how long the returned record lives.
    const StDispNodeInfo node = *bill;
    const CString head = m_condition ? NewBillHead(m_condition->GetProjName()) : CString();
    CString user;
    ILoginDataOper* oper = GetLoginOperatorObj();
    if (oper) user = oper->GetUserName();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0: tm_year 100 and tm_mon 0 mean January
    // 2000. Without a signed-in user the null drops the issuer part.
    const CString texts[2] = {head, NewBillDescription(team, oper ? &user : nullptr, local.tm_year + 1900,
                                                       local.tm_mon + 1, local.tm_mday, taskText)};
    // The bill already exists at this point, so a failure here only warns and the node is still
    // added.
    if (!m_mng->SetNodeReportInfo(node, texts)) Warn(L"设置表头信息失败！");
    const StDispBillEntry entry{m_condition ? m_condition->GetProjId() : m_projId, node.id, team, node.name};
    if (!static_cast<IDispatchTree&>(*m_tree).AddBillNode(entry)) Warn(L"新建派工单节点失败！");
}

void CDispatchReportDlg::DeleteNode()
{
    if (!m_mng) return;
    LogUse(L"删除派工单");
    uikit::HTREEITEM item = m_tree->GetSelectedItem();
    if (!item) {
        Warn(L"请选择需要删除的结点");
        return;
    }
    if (item == m_tree->GetRootItem()) {
        Warn(L"根结点不能删除！");
        return;
    }
    // A direct child of the root is a team and takes its bills along, hence the question; a bill
    // is deleted without one.
    if (m_tree->GetParentItem(item) == m_tree->GetRootItem() &&
        uikit::MessageBox(L"删除班组结点将会删除此班组下所有的派工单。", L"提示",
                          uikit::MB_OKCANCEL | uikit::MB_ICONWARNING) != uikit::IDOK)
        return;
    const StDispNodeInfo node = *m_tree->GetNodeInfo(item);
    if (!m_mng->DeleteNode(node)) return;
    // Asked for before DeleteItem, after which `item` can no longer be used to find its neighbour.
    uikit::HTREEITEM previous = m_tree->GetPrevVisibleItem(item);
    m_tree->DeleteItem(item);
    if (previous) m_tree->SelectItem(previous);
}

void CDispatchReportDlg::EditTitle()
{
    if (!m_mng) return;
    LogUse(L"表头设置");
    // The node whose report is shown is edited, not whatever the tree has selected. texts[0] is
    // the head and texts[1] the description, the order NewBill writes them in.
    const StDispNodeInfo node = m_reportMng->CurrentNode();
    CString texts[2];
    if (!m_mng->GetNodeReportInfo(node, texts)) {
        Warn(L"获取表头信息失败！");
        return;
    }
    CTitleSetDlg dialog(texts[0], texts[1]);
    if (dialog.DoModal() != uikit::IDOK) return;
    const CString edited[2] = {dialog.GetHead(), dialog.GetDesc()};
    if (m_mng->SetNodeReportInfo(node, edited)) m_reportMng->ShowNode(node);
    else Warn(L"设置表头信息失败！");
}

// On a bill's report a row opens the adjustment; on a team's or the project's it shows which bills
// share the item.
void CDispatchReportDlg::RecordActivated(int recordNo)
{
    if (!m_mng) return;
    if (m_reportMng->CurrentNode().type == 2) {
        Adjust(recordNo);
        return;
    }
    StDispQDItem item;
    std::vector<StDispQDShare> shares;
    // ReadRecordKey must come first, as it fills the key in `item` that the query uses; if it
    // fails, the query is not made.
    if (!m_reportMng->ReadRecordKey(recordNo, item) || !m_mng->GetDispatchedQDInfo(item, shares)) {
        Warn(L"获取清单明细失败！");
        return;
    }
    CDispatchTipsDlg tips(shares);
    tips.PlaceAt(uikit::GetCursorPos());
    tips.DoModal();
}

void CDispatchReportDlg::Adjust(int recordNo)
{
    // Tested before logging, so a refused call leaves no entry.
    if (!MayAdjust()) return;
    LogUse(L"调整派工单");
    const StDispNodeInfo node = m_reportMng->CurrentNode();
    if (node.type != 2) {
        uikit::MessageBox(L"请选择派工单结点再进行调整！", L"", uikit::MB_OK);
        return;
    }
    CAdjustQuantityDlg dialog(m_mng);
    // Only OK sends adjustments, so the report is loaded again only then.
    if (dialog.SetNodeAndShow(node, recordNo) == uikit::IDOK) {
        if (const StDispNodeInfo* selected = m_tree->GetNodeInfo(m_tree->GetSelectedItem()))
            m_reportMng->ShowNode(*selected);
    }
}

}  // namespace WorkOrders
