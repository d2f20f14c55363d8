/*
 * Places the tool buttons in the tab strip and carries out their commands, while keeping the data
 * layer's tree mode in step with the active tab. The constructor binds each command to a handler;
 * the buttons themselves are made on first placement, by PlaceButtons, which runs after every tab
 * change and every layout of the strip. Expanding, reading the checked projects and reloading go
 * through the owner, and do nothing until SetOwner has supplied one.
 */
#include "TreeTab.h"

#include <iterator>

#include "CommonKit/SoapFault.h"
#include "ProjTreeShow.h"
#include "RefreshSubject.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/Reservoir.h"
#include "StructEditCommand.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"

using namespace uikit;

namespace {

// A missing user or missing permission object counts as no right to edit.
bool UserMayEditStructure()
{
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    KVX_PERMISSION::IPermissionInfo* rights = user ? user->GetPermissionInfo() : nullptr;
    return rights && rights->HasFunctionCode(L"01007001");
}

struct ButtonSpec {
    int command;
    const wchar_t* tooltip;
    int bitmap;
};
// The position in this table is also the index into m_buttons, so a new entry needs a larger array
// there.
constexpr ButtonSpec kButtons[] = {
    {CTreeTab::kCollapse, L"收缩树", 9039},
    {CTreeTab::kExpand, L"展开树", 9040},
    {CTreeTab::kRefresh, L"刷新", 40063},
    {CTreeTab::kEditStructure, L"编辑项目结构", 40069},
};

}  // namespace

CTreeTab::CTreeTab() : CTreeTab(GetProjTreeDataObj(), UserMayEditStructure()) {}

// The edit right is taken once here; a later change of the user's rights does not reach this
// window.
CTreeTab::CTreeTab(TavrelQX_Tree::IProjTreeData* data, bool canEditStructure)
    : m_data(data), m_canEdit(canEditStructure)
{
    SetCommandHandler(kRefresh, [this](int) { OnRefresh(); });
    SetCommandHandler(kEditStructure, [this](int) { OnEditStructure(); });
    SetCommandHandler(kExpand, [this](int) { OnExpand(true); });
    SetCommandHandler(kCollapse, [this](int) { OnExpand(false); });
}

CTreeTab::~CTreeTab() = default;

int CTreeTab::TreeMode() const { return m_data ? m_data->GetTreeMode() : 0; }

bool CTreeTab::SetActiveTab(int tab)
{
    // A tab that does not exist changes nothing: the tree mode must keep naming a real tab.
    if (tab >= 0 && tab < GetTabsNum() && tab != TreeMode()) {
        // The mode has to be set before PlaceButtons runs below, because that reads it back to
        // show or hide the edit button.
        if (m_data) m_data->SetTreeMode(tab);
        TKVX_TOOLBOX::PostMainWindowMessage(kTabChangedMessage, 0, 0);
    }
    const bool done = TabWindow::SetActiveTab(tab);
    PlaceButtons();
    return done;
}

void CTreeTab::AdjustTabs()
{
    TabWindow::AdjustTabs();
    PlaceButtons();
}

CMyTabButton* CTreeTab::GetButton(int command) const
{
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        if (kButtons[i].command == command) return m_buttons[i].get();
    }
    return nullptr;
}

void CTreeTab::PlaceButtons()
{
    const Rect client = GetClientRect();
    // Buttons run leftwards in steps of 20: with a right edge of 300 they start at 280, 260, 240
    // and 220.
    int x = client.right - 20;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonSpec& spec = kButtons[i];
        std::unique_ptr<CMyTabButton>& button = m_buttons[i];
        if (spec.command == kEditStructure) {
            if (!m_canEdit) continue;
            // The edit button belongs to mode 0 only. Being last in the table, it leaves no gap
            // when skipped.
            if (TreeMode() != 0) {
                if (button) button->ShowWindow(false);
                continue;
            }
        }
        if (!button) {
            button = std::make_unique<CMyTabButton>(spec.command);
            button->MoveWindow(Rect{0, 0, 20, 20});
            button->SetPicture(LoadBitmapPicture(spec.bitmap, 0xFFFFFF));
            button->SetTooltip(spec.tooltip);
            button->SetHandCursor(true);
            button->Create(this);
        }
        button->MoveWindow(Rect{x, client.top, x + 20, client.top + 20});
        button->ShowWindow(true);
        x -= 20;
    }
}

void CTreeTab::OnRefresh()
{
    CMyTabButton* refresh = GetButton(kRefresh);
    // Stays disabled until the observers have run and the queued clicks are dropped.
    if (refresh) refresh->EnableWindow(false);
    FunctionUseRecord record;
    record.functionGroup = L"项目结构";
    record.function = L"刷新项目结构";
    GetFunctionLogMgrInterface()->AddFunctionLog(record);
    Arbor::CRefreshSubject::Instance().NotifyAll();
    // Clicks made on the trees while they were being rebuilt must not land on the new items.
    DropQueuedMouseInput(*this);
    if (refresh) refresh->EnableWindow(true);
}

void CTreeTab::OnExpand(bool deeper)
{
    if (m_owner) m_owner->ExpandOneLevel(deeper);
}

void CTreeTab::OnEditStructure()
{
    std::vector<StProjItem> items;
    if (m_owner) m_owner->GetCheckedProjectItems(items);
    std::vector<StructEditProject> checked;
    for (const StProjItem& p : items) checked.push_back(StructEditProject{p.id, p.name});
    // The callback holds its own copy of the items, so it does not depend on this method's locals.
    // A reload follows only when exactly one project was checked.
    RunStructEditCommand(this, checked, [this, items] {
        if (m_owner && items.size() == 1) m_owner->ReloadProject(items.front());
    });
}
