#include "pane/TaskInfo.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "plan/SortTools.h"
#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "view/TimelineView.h"

namespace Timeline {

using uikit::GridValue;
using uikit::HTREEITEM;
using uikit::Rect;
using uikit::Size;

namespace {

constexpr const wchar_t* kCivil = L"土建预算";
constexpr const wchar_t* kRebar = L"钢筋预算";
constexpr const wchar_t* kInstall = L"安装预算";
constexpr const wchar_t* kLoadingModelTasks = L"正在获取模型任务信息...";

// The editing dialog's images: the condition trees' check states, and the model tree's bitmaps in the
// order of their image indexes, each with its mask colour.
constexpr int kCheckStateBitmap = 19012;
struct MaskedBitmap {
    int id;
    bool blackMask;
};
constexpr MaskedBitmap kModelBitmaps[] = {{19036, false}, {19030, false}, {19045, true}, {19035, false}, {19041, false}};

int DisciplineRank(const CString& discipline)
{
    return discipline == kCivil ? 1 : discipline == kRebar ? 2 : discipline == kInstall ? 3 : 1000;
}

int ModelRank(const CString& name)
{
    return name == L"预算模型" ? 1 : name == L"施工模型" ? 2 : 1000;
}

// Splits at the first `count` backslashes: count + 1 parts, the missing ones empty.
std::vector<CString> SplitLevels(const CString& path, int count)
{
    std::vector<CString> parts;
    CString rest = path;
    for (int i = 0; i < count; ++i) {
        const int at = rest.Find(L'\\');
        if (at < 0) {
            parts.push_back(rest);
            rest.Empty();
            continue;
        }
        parts.push_back(rest.Left(at));
        rest = rest.Mid(at + 1);
    }
    parts.push_back(rest);
    return parts;
}

// The order the last refill of an editing dialog gave the model tasks: one map for the process, as the
// grid rows are ordered by it.
std::mutex g_orderLock;
std::map<CString, int> g_order;

void ClearOrder()
{
    std::lock_guard<std::mutex> lock(g_orderLock);
    g_order.clear();
}

// The owner window (the plan's frame) is disabled while a worker asks the plan data.
void BeginLoad(CTPLReservoir* pool)
{
    uikit::ShowProgressBar(kLoadingModelTasks, 0);
    if (pool && pool->GetOwnerWnd()) pool->GetOwnerWnd()->EnableWindow(false);
}

void EndLoad(CTPLReservoir* pool)
{
    if (pool && pool->GetOwnerWnd()) pool->GetOwnerWnd()->EnableWindow(true);
    uikit::CloseProgressBar();
}

void Place(uikit::Window& window, int x, int y, int cx, int cy)
{
    window.MoveWindow(Rect{x, y, x + std::max(0, cx), y + std::max(0, cy)});
}

int WidthOf(const uikit::Window& window)
{
    return window.GetTextExtent(window.GetWindowText()).cx + (dynamic_cast<const uikit::CheckBox*>(&window) ? 24 : 0);
}

}  // namespace

// ---- model tree ----

CModelTree::CModelTree(int id) : CItemGapTree(id, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_SHOWSELALWAYS) {}

CString CModelTree::ShortDiscipline(const CString& discipline)
{
    static const std::map<CString, CString> names{{kCivil, L"土建"}, {kRebar, L"钢筋"}, {kInstall, L"安装"}};
    auto it = names.find(discipline);
    return it == names.end() ? CString() : it->second;
}

int CModelTree::GroupImage(const CString& discipline)
{
    static const std::map<CString, int> images{{kCivil, 1}, {kRebar, 4}, {kInstall, 3}};
    auto it = images.find(discipline);
    return it == images.end() ? 5 : it->second;
}

CString CModelTree::ShortModelType(const CString& modelName)
{
    static const std::map<CString, CString> types{{L"预算模型", L"预算"}, {L"施工模型", L"施工"}};
    auto it = types.find(modelName);
    return it == types.end() ? CString() : it->second;
}

void CModelTree::Fill(const CTPLReservoir& pool)
{
    DeleteAllItems();
    std::vector<int> ids;
    pool.GetPlanModelIds(ids);
    std::vector<const StTPLModelRecord*> records;
    for (int id : ids)
        if (const StTPLModelRecord* record = pool.FindModel(id)) records.push_back(record);
    std::stable_sort(records.begin(), records.end(), [](const StTPLModelRecord* a, const StTPLModelRecord* b) {
        const int da = DisciplineRank(a->discipline), db = DisciplineRank(b->discipline);
        if (da != db) return da < db;
        const int ma = ModelRank(a->modelName), mb = ModelRank(b->modelName);
        if (ma != mb) return ma < mb;
        return a->modelId < b->modelId;
    });
    std::map<CString, HTREEITEM> groups;
    for (const StTPLModelRecord* record : records) {
        const CString label = ShortDiscipline(record->discipline) + L"-" + ShortModelType(record->modelName);
        HTREEITEM& group = groups[label];
        if (!group) {
            const int image = GroupImage(record->discipline);
            group = InsertItem(label, image, image, uikit::TVI_ROOT);
        }
        // A model shows image 2 until the first marking says whether the task uses it.
        HTREEITEM item = InsertItem(record->unitName, 2, 2, group);
        SetItemData(item, reinterpret_cast<uintptr_t>(record));
        Expand(group, uikit::TVE_EXPAND);
    }
}

const StTPLModelRecord* CModelTree::GetSelectedModel() const
{
    HTREEITEM item = GetSelectedItem();
    return item ? reinterpret_cast<const StTPLModelRecord*>(GetItemData(item)) : nullptr;
}

void CModelTree::MarkModels(const std::vector<const StTPLModelRecord*>& models)
{
    if (!GetParent()) return;
    std::vector<HTREEITEM> items;
    std::function<void(HTREEITEM)> collect = [&](HTREEITEM item) {
        for (; item; item = GetNextSiblingItem(item)) {
            if (GetItemData(item)) items.push_back(item);
            collect(GetChildItem(item));
        }
    };
    collect(GetRootItem());
    auto marked = [&](HTREEITEM item) {
        return std::find(models.begin(), models.end(), reinterpret_cast<const StTPLModelRecord*>(GetItemData(item))) != models.end();
    };
    for (HTREEITEM item : items) {
        const int image = marked(item) ? 0 : 2;
        SetItemImage(item, image, image);
    }
    HTREEITEM before = GetSelectedItem();
    if (models.empty()) {
        if ((!before || !GetItemData(before)) && !items.empty()) SelectItem(items.front());
    } else {
        auto first = std::find_if(items.begin(), items.end(), marked);
        if (first != items.end()) SelectItem(*first);
    }
    HTREEITEM after = GetSelectedItem();
    GetParent()->SendMessage(after != before || !after ? WM_TP_MODEL_SELECTED : WM_TP_MODEL_KEPT);
}

void CModelTree::OnLButtonDown(unsigned flags, uikit::Point point)
{
    CItemGapTree::OnLButtonDown(flags, point);
    unsigned hit = 0;
    if (HitTest(point, &hit) && (hit & (uikit::TVHT_ONITEMLABEL | uikit::TVHT_ONITEMICON | uikit::TVHT_ONITEMSTATEICON)) && GetParent())
        GetParent()->PostMessage(WM_TP_MODEL_SELECTED);
}

void CModelTree::OnKillFocus()
{
    if (HTREEITEM item = GetSelectedItem()) SelectItem(item);
}

// ---- condition trees ----

CTPTreeBase::CTPTreeBase(int id)
    : CMutiTreeCtrl(id, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_SHOWSELALWAYS | uikit::TVS_CHECKBOXES)
{
}

void CTPTreeBase::FillTree(const CString& rootText, const std::vector<const CString*>& elements)
{
    m_elements = elements;
    DeleteAllItems();
    if (m_elements.empty()) return;
    PrepareElements();
    HTREEITEM root = InsertItem(rootText, -1, -1, uikit::TVI_ROOT);
    std::map<CString, HTREEITEM> made;
    for (const CString* element : m_elements) {
        CString text = GetElementText(element);
        HTREEITEM parent = root;
        CString key;
        for (int at = text.Find(L'\\'); at >= 0; at = text.Find(L'\\')) {
            const CString part = text.Left(at);
            text = text.Mid(at + 1);
            key += L"-" + part;
            HTREEITEM& level = made[key];
            if (!level) level = InsertItem(part, -1, -1, parent);
            parent = level;
        }
        key += L"-" + text;
        if (made.count(key)) continue;
        HTREEITEM leaf = InsertItem(text, -1, -1, parent);
        made[key] = leaf;
        SetItemData(leaf, reinterpret_cast<uintptr_t>(element));
        ApplyLeafState(leaf);
    }
    ExpandAfterFill();
}

void CTPTreeBase::ExpandAfterFill()
{
    if (HTREEITEM root = GetRootItem()) Expand(root, uikit::TVE_EXPAND);
}

void CTPTreeBase::ApplyLeafState(HTREEITEM leaf)
{
    const auto* element = reinterpret_cast<const CString*>(GetItemData(leaf));
    if (!element) return;
    SetCheckIndex(leaf, m_checked.count(*element) ? 3 : 1);
}

void CTPTreeBase::ApplyLeafStates(HTREEITEM item)
{
    for (; item; item = GetNextSiblingItem(item)) {
        if (ItemHasChildren(item)) ApplyLeafStates(GetChildItem(item));
        else ApplyLeafState(item);
    }
}

void CTPTreeBase::SetSelection(const std::set<CString>& selection)
{
    m_checked = selection;
    Select(nullptr, uikit::TVGN_CARET);
    ApplyLeafStates(GetRootItem());
}

void CTPTreeBase::SyncSubtree(HTREEITEM item)
{
    if (!ItemHasChildren(item)) {
        const auto* element = reinterpret_cast<const CString*>(GetItemData(item));
        if (!element) return;
        const int state = GetCheckIndex(item);
        if (state == 1) m_checked.erase(*element);
        else if (state == 3) m_checked.insert(*element);
        return;
    }
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) SyncSubtree(child);
}

void CTPTreeBase::OnLButtonDown(unsigned flags, uikit::Point point)
{
    CMutiTreeCtrl::OnLButtonDown(flags, point);
    unsigned hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if (!item || !(hit & uikit::TVHT_ONITEMSTATEICON)) return;
    SyncSubtree(item);
    if (GetParent()) GetParent()->PostMessage(WM_TP_CONDITIONS_CHANGED);
}

void CCalItemTree::PrepareElements()
{
    auto sortWith = [this](const CBaseSortTool& tool) {
        std::stable_sort(m_elements.begin(), m_elements.end(), [&tool](const CString* p, const CString* q) { return tool(p, q); });
    };
    if (m_kind == kCivil) sortWith(CTJSortTool(m_byCalcItem));
    else if (m_kind == kRebar) sortWith(CGJSortTool());
    else if (m_kind == kInstall) sortWith(CAZSortTool(m_byCalcItem));
}

CString CCalItemTree::GetElementText(const CString* element) const
{
    if (!element) return CString();
    if (m_byCalcItem && m_kind == kCivil) {
        const std::vector<CString> p = SplitLevels(*element, 2);
        return p[2] + L"\\" + p[0] + L"\\" + p[1];
    }
    if (m_byCalcItem && m_kind == kInstall) {
        const std::vector<CString> p = SplitLevels(*element, 3);
        return p[0] + L"\\" + p[3] + L"\\" + p[1] + L"\\" + p[2];
    }
    return *element;
}

void CCalItemTree::ExpandAfterFill()
{
    HTREEITEM root = GetRootItem();
    if (!root) return;
    Expand(root, uikit::TVE_EXPAND);
    if (m_kind != kInstall) return;
    for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child)) Expand(child, uikit::TVE_EXPAND);
}

void CMyLinkButton::Click()
{
    if (!IsWindowEnabled()) return;
    if (GetParent()) GetParent()->PostMessage(WM_TP_MORE_CONDITIONS);
}

// ---- detail grid ----

bool CTaskDetailCheckItem::OnClickValue(unsigned message, uikit::Point point)
{
    if (!uikit::GridCheckItem::OnClickValue(message, point)) return false;
    if (m_grid) {
        m_grid->UpdateHeaderCheck();
        m_grid->OnRowCheckChanged(GetParentRow());
    }
    return true;
}

CTaskDetailGridCtrl::CTaskDetailGridCtrl(int id) : uikit::GridCtrl(id), m_header(Size{14, 14}) {}

void CTaskDetailGridCtrl::SetupColumns(bool editable)
{
    m_editable = editable;
    EnableHeader(true, 0);
    SetWholeRowSel(true);
    SetEditFirstClick(false);
    DeleteAllColumns();
    const wchar_t* captions[] = {L"", L"工程模型", L"楼层", L"施工段", L"模型任务", L"关联计划"};
    for (int c = 0; c < kColumns; ++c) {
        InsertColumn(c, captions[c], 0);
        SetHeaderAlign(c, uikit::HDF_CENTER);
    }
    ResizeColumns();
    m_header.Clear();
    uikit::LoadBitmap(m_header, 19009, uikit::Rgb(255, 0, 255));
    SetHeaderImageList(&m_header);
    SetHeaderImage(kCheck, 0);
}

void CTaskDetailGridCtrl::SetRowHeight()
{
    uikit::GridCtrl::SetRowHeight();
    SetRowMetrics(GetRowHeight(), GetRowHeight() + 10);
}

void CTaskDetailGridCtrl::AppendRow(const StTPLTimeDim* dim, const CString& unitName, std::unique_ptr<uikit::GridItem> check, bool enabled,
                                    const CString& otherTask)
{
    auto row = MakeRow(kColumns);
    row->SetData(reinterpret_cast<uintptr_t>(dim));
    row->ReplaceItem(kCheck, std::move(check));
    const CString texts[] = {unitName, dim->floor, dim->segment, dim->calcPath, otherTask};
    for (int c = kUnit; c < kColumns; ++c) {
        auto item = std::make_unique<uikit::CBorderGridItem>(GridValue(texts[c - kUnit]));
        item->SetReadOnly(true);
        item->AllowEdit(false);
        row->ReplaceItem(c, std::move(item));
    }
    if (!enabled) row->Enable(false);
    AddRow(std::move(row), false);
}

void CTaskDetailGridCtrl::AddViewRow(const StTPLTimeDim* dim, const CString& unitName)
{
    if (!dim) return;
    auto check = std::make_unique<CTaskDetailCheckItem>(this, true);
    check->Enable(false);
    AppendRow(dim, unitName, std::move(check), true, CString());
}

void CTaskDetailGridCtrl::AddEditRow(const StTPLTimeDim* dim, const std::set<CString>& linked, const std::map<CString, CString>& others, bool hideLinked,
                                     const CString& unitName)
{
    if (!dim) return;
    auto other = others.find(dim->timeDimKey);
    if (hideLinked && other != others.end()) return;
    auto check = std::make_unique<CTaskDetailCheckItem>(this, linked.count(dim->timeDimKey) > 0);
    AppendRow(dim, unitName, std::move(check), other == others.end(), other == others.end() ? CString() : other->second);
}

void CTaskDetailGridCtrl::UpdateHeaderCheck()
{
    bool checked = false, unchecked = false;
    for (int r = 0; r < GetRowCount() && !(checked && unchecked); ++r) {
        uikit::GridRow* row = GetRow(r);
        if (!row || !row->IsEnabled() || !row->GetItem(kCheck)) continue;
        const GridValue& value = row->GetItem(kCheck)->GetValue();
        if (value.GetType() != GridValue::Bool) continue;
        (value.GetBool() ? checked : unchecked) = true;
    }
    SetHeaderImage(kCheck, checked && unchecked ? 1 : checked ? 2 : 0);
    AdjustLayout();
}

void CTaskDetailGridCtrl::CheckAllRows(bool check)
{
    for (int r = 0; r < GetRowCount(); ++r) {
        uikit::GridRow* row = GetRow(r);
        if (!row || !row->IsEnabled() || !row->GetItem(kCheck)) continue;
        uikit::GridItem* item = row->GetItem(kCheck);
        if (item->GetValue().GetType() != GridValue::Bool || item->GetValue().GetBool() == check) continue;
        item->SetValue(GridValue(check), false);
        OnRowCheckChanged(row);
    }
    AdjustLayout();
    UpdateHeaderCheck();
}

void CTaskDetailGridCtrl::OnRowCheckChanged(uikit::GridRow* row)
{
    if (!m_owner || !row || !row->GetItem(kCheck)) return;
    const GridValue& value = row->GetItem(kCheck)->GetValue();
    const StTPLTimeDim* dim = DimOfRow(row);
    if (value.GetType() != GridValue::Bool || !dim) return;
    m_owner->SetModelTaskLink(dim, value.GetBool());
}

void CTaskDetailGridCtrl::OnLButtonDown(unsigned keys, uikit::Point point)
{
    const Hit hit = HitTest(point);
    uikit::GridRow* row = hit.header || hit.column != kCheck ? nullptr : GetRow(hit.row);
    uikit::GridItem* check = row ? row->GetItem(kCheck) : nullptr;
    const bool wasCurrent = check && check == GetCurSelItem();
    uikit::GridCtrl::OnLButtonDown(keys, point);
    if (check && !wasCurrent && !IsEditFirstClick()) check->OnClickValue(uikit::WM_LBUTTONDOWN, point);
}

void CTaskDetailGridCtrl::OnLButtonUp(unsigned keys, uikit::Point point)
{
    if (m_editable) {
        const Hit hit = HitTest(point);
        if (hit.header && hit.column == kCheck) CheckAllRows(GetHeaderImage(kCheck) != 2);
    }
    uikit::GridCtrl::OnLButtonUp(keys, point);
}

void CTaskDetailGridCtrl::ResizeColumns()
{
    const int w = GetClientSize().cx;
    if (w < 100 || GetColumnCount() == 0) return;
    const double shares[] = {0.08, 0.18, 0.12, 0.18, 0.2};
    int used = 0;
    for (int c = 0; c < kLinkedPlan; ++c) {
        const int width = static_cast<int>(w * shares[c]);
        SetColumnWidth(c, width);
        used += width;
    }
    SetColumnWidth(kLinkedPlan, w - used - 20);
    AdjustLayout();
}

// ---- viewing dialog ----

CTaskInfoViewDlg::CTaskInfoViewDlg(CTPLReservoir* pool) : uikit::View(19039), m_pool(pool), m_label(19046, L"任务明细"), m_group(19044, L""), m_grid(8012)
{
    SetMessageHandler(WM_TP_LINKED_TASKS_READY, [this](uintptr_t, intptr_t) {
        OnLinkedModelTasksReady();
        return intptr_t{0};
    });
    SetPlacement([this](Size client) { LayOut(client); });
}

CTaskInfoViewDlg::~CTaskInfoViewDlg()
{
    WaitForLoad();
}

void CTaskInfoViewDlg::OnInitDialog()
{
    m_group.Create(this);
    m_label.Create(this);
    m_grid.Create(this);
    m_grid.SetupColumns(false);
}

void CTaskInfoViewDlg::LayOut(Size client)
{
    const int w = client.cx, h = client.cy;
    if (w < 500 || h < 100) return;
    Place(m_group, 5, 20, w - 10, h - 25);
    Place(m_label, ((w - 10) - WidthOf(m_label)) / 2 + 5, 5, WidthOf(m_label), 14);
    Place(m_grid, 10, 33, w - 20, h - 43);
    m_grid.SetClientSize(Size{w - 20, h - 43});
    m_grid.ResizeColumns();
}

void CTaskInfoViewDlg::ShowTask(int index, StTPLTaskNode* task)
{
    if (!task) {
        for (uikit::Window* child : GetChildren()) {
            if (!child->IsWindowVisible()) continue;
            child->ShowWindow(false);
            if (std::find(m_hidden.begin(), m_hidden.end(), child) == m_hidden.end()) m_hidden.push_back(child);
        }
        return;
    }
    for (uikit::Window* child : m_hidden) child->ShowWindow(true);
    m_hidden.clear();
    if (index == m_index || m_loader.joinable()) return;
    m_index = index;
    m_task = task;
    BeginLoad(m_pool);
    m_loader = std::thread([this] {
        LoadLinkedModelTasks();
        PostMessage(WM_TP_LINKED_TASKS_READY);
    });
}

void CTaskInfoViewDlg::LoadLinkedModelTasks()
{
    m_linked.clear();
    if (!m_pool || !m_task) return;
    std::vector<int> modelIds;
    m_pool->GetTaskModelIds(m_task, modelIds);
    for (int modelId : modelIds) {
        const StTPLModelRecord* model = m_pool->FindModel(modelId);
        if (!model) continue;
        std::set<CString> keys;
        m_pool->GetTaskLinkKeys(m_task, modelId, keys);
        std::vector<const StTPLTimeDim*> dims;
        std::map<CString, int> segments;
        CTPLocalData::GetInstance().GetTimeDims(modelId, model->discipline, dims, segments);
        for (const StTPLTimeDim* dim : dims)
            if (keys.count(dim->timeDimKey)) m_linked[modelId].push_back(dim);
    }
}

void CTaskInfoViewDlg::WaitForLoad()
{
    if (m_loader.joinable()) m_loader.join();
}

void CTaskInfoViewDlg::OnLinkedModelTasksReady()
{
    WaitForLoad();
    EndLoad(m_pool);
    m_grid.RemoveAll();
    for (const auto& [modelId, dims] : m_linked) {
        const StTPLModelRecord* model = m_pool->FindModel(modelId);
        for (const StTPLTimeDim* dim : dims) m_grid.AddViewRow(dim, model ? model->unitName : CString());
    }
    m_grid.AdjustLayout();
    m_grid.UpdateHeaderCheck();
}

// ---- editing dialog ----

CTaskInfoEditDlg::CTaskInfoEditDlg(CTPLReservoir* pool, CTimelineView* view)
    : uikit::View(19006), m_pool(pool), m_view(view), m_states(Size{14, 14}), m_models(Size{20, 16})
{
    SetMessageHandler(WM_TP_MODEL_SELECTED, [this](uintptr_t, intptr_t) {
        OnModelSelected();
        return intptr_t{0};
    });
    SetMessageHandler(WM_TP_MODEL_KEPT, [this](uintptr_t, intptr_t) {
        RefillDetails(true);
        return intptr_t{0};
    });
    SetMessageHandler(WM_TP_MORE_CONDITIONS, [this](uintptr_t, intptr_t) {
        ToggleMoreConditions();
        return intptr_t{0};
    });
    SetMessageHandler(WM_TP_CONDITIONS_CHANGED, [this](uintptr_t, intptr_t) {
        StoreConditions();
        return intptr_t{0};
    });
    SetMessageHandler(WM_TP_MODEL_TASKS_READY, [this](uintptr_t, intptr_t) {
        OnModelTasksReady();
        return intptr_t{0};
    });
    // By the controls' own ids: a handler cannot be bound to a number the control does not carry.
    SetCommandHandler(m_hideLinked.GetDlgCtrlID(), [this](int) {
        m_hideLinkedFlag = m_hideLinked.GetCheck() != 0;
        RefillDetails(false);
    });
    SetCommandHandler(m_byCalcItem.GetDlgCtrlID(), [this](int) { OnByCalcItem(); });
    SetPlacement([this](Size client) { LayOut(client); });
}

CTaskInfoEditDlg::~CTaskInfoEditDlg()
{
    WaitForLoad();
    ClearOrder();
}

std::map<CString, int> CTaskInfoEditDlg::GetOrderMap()
{
    std::lock_guard<std::mutex> lock(g_orderLock);
    return g_order;
}

void CTaskInfoEditDlg::OnInitDialog()
{
    for (uikit::Window* control : std::initializer_list<uikit::Window*>{
             &m_conditionGroup, &m_detailGroup, &m_conditionLabel, &m_detailLabel, &m_modelLabel, &m_segmentLabel, &m_floorLabel, &m_taskLabel,
             &m_modelTree, &m_segmentTree, &m_floorTree, &m_taskTree, &m_more, &m_hideLinked, &m_byCalcItem, &m_grid})
        control->Create(this);
    uikit::LoadBitmap(m_states, kCheckStateBitmap, uikit::Rgb(255, 255, 255));
    for (CTPTreeBase* tree : {&m_floorTree, &m_segmentTree, static_cast<CTPTreeBase*>(&m_taskTree)}) tree->SetImageList(&m_states, uikit::TVSIL_STATE);
    for (const MaskedBitmap& bitmap : kModelBitmaps)
        uikit::LoadBitmap(m_models, bitmap.id, bitmap.blackMask ? uikit::Rgb(0, 0, 0) : uikit::Rgb(255, 255, 255));
    m_modelTree.SetImageList(&m_models, uikit::TVSIL_NORMAL);
    m_grid.SetOwner(this);
    m_grid.SetupColumns(true);
    for (uikit::Window* hidden : std::initializer_list<uikit::Window*>{&m_floorLabel, &m_floorTree, &m_taskLabel, &m_taskTree, &m_byCalcItem})
        hidden->ShowWindow(false);
    m_hideLinked.ShowWindow(true);
    m_hideLinked.SetCheck(1);
    LayOut(GetPlacedSize());
    if (m_pool) m_modelTree.Fill(*m_pool);
    for (CItemGapTree* tree : std::initializer_list<CItemGapTree*>{&m_modelTree, &m_floorTree, &m_segmentTree, &m_taskTree}) tree->ApplyItemGap();
}

void CTaskInfoEditDlg::LayOut(Size client)
{
    const int w = client.cx, h = client.cy;
    if (w < 500 || h < 100) return;
    const int d = static_cast<int>(w * (m_expanded ? 0.5 : 0.25));
    const int m = static_cast<int>(w * 0.12);
    const int f = static_cast<int>(w * 0.11);
    Place(m_conditionGroup, 5, 20, d, h - 25);
    Place(m_conditionLabel, (d - WidthOf(m_conditionLabel)) / 2 + 5, 5, WidthOf(m_conditionLabel), 14);
    Place(m_more, d - WidthOf(m_more) + 5, 5, WidthOf(m_more), 14);
    Place(m_modelLabel, 10, 33, WidthOf(m_modelLabel), 14);
    Place(m_modelTree, 10, 48, m, h - 58);
    Place(m_segmentLabel, m + 15, 33, WidthOf(m_segmentLabel), 14);
    if (m_expanded) {
        Place(m_segmentTree, m + 15, 48, m, h - 58);
        Place(m_floorLabel, 2 * m + 20, 33, WidthOf(m_floorLabel), 14);
        Place(m_floorTree, 2 * m + 20, 48, f, h - 58);
        Place(m_taskLabel, 2 * m + f + 25, 33, WidthOf(m_taskLabel), 14);
        Place(m_taskTree, 2 * m + f + 25, 48, d - (2 * m + f + 25), h - 58);
        Place(m_byCalcItem, d - WidthOf(m_byCalcItem), 30, WidthOf(m_byCalcItem), 18);
    } else {
        Place(m_segmentTree, m + 15, 48, d - m - 15, h - 58);
    }
    Place(m_detailGroup, d + 10, 20, w - d - 15, h - 25);
    Place(m_detailLabel, (w - d - 15 - WidthOf(m_detailLabel)) / 2 + d + 10, 5, WidthOf(m_detailLabel), 14);
    Place(m_hideLinked, w - WidthOf(m_hideLinked) - 5, 5, WidthOf(m_hideLinked), 18);
    Place(m_grid, d + 15, 33, w - d - 25, h - 43);
    m_grid.SetClientSize(Size{w - d - 25, h - 43});
    m_grid.ResizeColumns();
}

void CTaskInfoEditDlg::LockControls()
{
    for (uikit::Window* control : std::initializer_list<uikit::Window*>{&m_floorTree, &m_segmentTree, &m_taskTree, &m_byCalcItem, &m_hideLinked, &m_grid}) {
        if (control == &m_byCalcItem && !control->IsWindowEnabled()) continue;
        if (std::find(m_locked.begin(), m_locked.end(), control) == m_locked.end()) m_locked.push_back(control);
        control->EnableWindow(false);
    }
}

void CTaskInfoEditDlg::UnlockControls()
{
    for (uikit::Window* control : m_locked) control->EnableWindow(true);
    m_locked.clear();
}

void CTaskInfoEditDlg::ShowTask(int index, StTPLTaskNode* task)
{
    if (!task || index == m_index) return;
    m_index = index;
    m_task = task;
    if (task->kind == 1 || task->kind == 2) LockControls();
    else UnlockControls();
    std::vector<int> ids;
    if (m_pool) m_pool->GetTaskModelIds(task, ids);
    std::vector<const StTPLModelRecord*> models;
    for (int id : ids)
        if (const StTPLModelRecord* model = m_pool->FindModel(id)) models.push_back(model);
    m_modelTree.MarkModels(models);
}

void CTaskInfoEditDlg::RefreshModelTree()
{
    if (!m_pool) return;
    m_modelTree.Fill(*m_pool);
    if (!m_task) return;
    const int index = m_index;
    m_index = -1;
    ShowTask(index, m_task);
}

void CTaskInfoEditDlg::OnModelSelected()
{
    if (m_loader.joinable()) return;
    m_model = m_modelTree.GetSelectedModel();
    BeginLoad(m_pool);
    m_loader = std::thread([this] {
        LoadModelTasks();
        PostMessage(WM_TP_MODEL_TASKS_READY);
    });
}

void CTaskInfoEditDlg::LoadModelTasks()
{
    m_dims.clear();
    m_segmentOrder.clear();
    if (m_model && !CTPLocalData::GetInstance().GetTimeDims(m_model->modelId, m_model->discipline, m_dims, m_segmentOrder)) m_dims.clear();
}

void CTaskInfoEditDlg::WaitForLoad()
{
    if (m_loader.joinable()) m_loader.join();
}

const CTaskInfoEditDlg::Texts& CTaskInfoEditDlg::TextsOf(const StTPLTimeDim& dim)
{
    auto it = m_texts.find(dim.timeDimKey);
    if (it != m_texts.end()) return it->second;
    Texts texts{dim.floor, dim.segmentType.IsEmpty() ? dim.segment : dim.segment + L"\\" + dim.segmentType, dim.calcPath};
    return m_texts.emplace(dim.timeDimKey, texts).first->second;
}

void CTaskInfoEditDlg::OnModelTasksReady()
{
    WaitForLoad();
    EndLoad(m_pool);
    const CString kind = m_model ? m_model->discipline : CString();
    if (!m_model) m_dims.clear();
    m_byCalcItem.EnableWindow(kind == kCivil || kind == kInstall);
    std::vector<const CString*> floors, segments, tasks;
    std::set<CString> seenFloors, seenSegments, seenTasks;
    for (const StTPLTimeDim* dim : m_dims) {
        const Texts& texts = TextsOf(*dim);
        floors.push_back(&texts.floor);
        segments.push_back(&texts.segment);
        tasks.push_back(&texts.task);
    }
    // Segments by their numbers in the model's segment order.
    auto number = [this](const CString* text) {
        auto it = m_segmentOrder.find(*text);
        return it == m_segmentOrder.end() ? 0 : it->second;
    };
    std::stable_sort(segments.begin(), segments.end(), [&](const CString* a, const CString* b) { return number(a) < number(b); });
    m_floorTree.FillTree(L"全部", floors);
    m_segmentTree.FillTree(L"全部", segments);
    m_taskTree.SetCalcKind(kind, m_byCalcItemFlag);
    m_taskTree.FillTree(L"计算项目", tasks);
    RefillDetails(true);
}

void CTaskInfoEditDlg::RestoreConditions()
{
    TaskConditions linked, saved;
    if (m_task && m_model) {
        std::set<CString> keys;
        m_pool->GetTaskLinkKeys(m_task, m_model->modelId, keys);
        for (const CString& key : keys) {
            auto it = m_texts.find(key);
            if (it == m_texts.end()) continue;
            linked.floors.insert(it->second.floor);
            linked.segments.insert(it->second.segment);
            linked.tasks.insert(it->second.task);
        }
        auto byTask = m_saved.find(m_task->id);
        if (byTask != m_saved.end()) {
            auto byModel = byTask->second.find(m_model->modelId);
            if (byModel != byTask->second.end()) saved = byModel->second;
        }
    }
    auto join = [](const std::set<CString>& kept, const std::set<CString>& links) {
        std::set<CString> result;
        if (kept.empty()) return result;
        result = kept;
        result.insert(links.begin(), links.end());
        return result;
    };
    m_floorTree.SetSelection(join(saved.floors, linked.floors));
    m_segmentTree.SetSelection(join(saved.segments, linked.segments));
    m_taskTree.SetSelection(join(saved.tasks, linked.tasks));
}

void CTaskInfoEditDlg::RefillDetails(bool restore)
{
    if (restore) RestoreConditions();
    std::map<CString, int> order;
    int counter = 10000;
    std::vector<const StTPLTimeDim*> kept;
    for (const StTPLTimeDim* dim : m_dims) {
        const Texts& texts = TextsOf(*dim);
        if (!m_floorTree.IsSelected(texts.floor) || !m_segmentTree.IsSelected(texts.segment) || !m_taskTree.IsSelected(texts.task)) continue;
        order[dim->timeDimKey] = ++counter;
        kept.push_back(dim);
    }
    std::set<CString> linked;
    std::map<CString, CString> others;
    if (m_task && m_model) {
        m_pool->GetTaskLinkKeys(m_task, m_model->modelId, linked);
        m_pool->GetLinkedKeysOfOthers(m_task->id, m_model->modelId, others);
    }
    for (const CString& key : linked) {
        auto it = order.find(key);
        if (it != order.end()) it->second -= 10000;
    }
    std::stable_sort(kept.begin(), kept.end(), [&](const StTPLTimeDim* a, const StTPLTimeDim* b) { return order[a->timeDimKey] < order[b->timeDimKey]; });
    {
        std::lock_guard<std::mutex> lock(g_orderLock);
        g_order = order;
    }
    m_grid.RemoveAll();
    if (m_model)
        for (const StTPLTimeDim* dim : kept) m_grid.AddEditRow(dim, linked, others, m_hideLinkedFlag, m_model->unitName);
    m_grid.AdjustLayout();
    m_grid.UpdateHeaderCheck();
}

void CTaskInfoEditDlg::StoreConditions()
{
    if (m_task && m_model)
        m_saved[m_task->id][m_model->modelId] = TaskConditions{m_floorTree.CopySelection(), m_segmentTree.CopySelection(), m_taskTree.CopySelection()};
    RefillDetails(false);
}

void CTaskInfoEditDlg::OnByCalcItem()
{
    m_byCalcItemFlag = m_byCalcItem.GetCheck() != 0;
    const std::vector<const CString*> elements = m_taskTree.CopyElements();
    m_taskTree.SetCalcKind(m_model ? m_model->discipline : CString(), m_byCalcItemFlag);
    m_taskTree.FillTree(L"计算项目", elements);
}

void CTaskInfoEditDlg::ToggleMoreConditions()
{
    SetFocus();
    m_expanded = m_more.GetWindowText() == L"更多>>";
    m_more.SetWindowText(m_expanded ? L"收起<<" : L"更多>>");
    for (uikit::Window* control : std::initializer_list<uikit::Window*>{&m_floorLabel, &m_floorTree, &m_taskLabel, &m_taskTree, &m_byCalcItem})
        control->ShowWindow(m_expanded);
    LayOut(GetPlacedSize());
}

void CTaskInfoEditDlg::SetModelTaskLink(const StTPLTimeDim* dim, bool linked)
{
    if (!m_task || !m_model || !dim) return;
    if (linked) m_pool->AddTaskLink(m_task, m_model->modelId, dim->timeDimKey);
    else m_pool->RemoveTaskLink(m_task, m_model->modelId, dim->timeDimKey);
    if (m_view) m_view->PostMessage(WM_TP_TASK_LINKS_CHANGED, 0, m_index);
}

// ---- pane ----

CTaskInfoBar::CTaskInfoBar() : uikit::View(kPaneId)
{
    SetPlacement([this](Size client) { Place(client); });
}

CTaskInfoBar::~CTaskInfoBar() = default;

void CTaskInfoBar::SetPlanContext(CTPLReservoir* pool, CTimelineView* view)
{
    m_pool = pool;
    m_view = view;
}

void CTaskInfoBar::SetShown(bool shown)
{
    ShowWindow(shown);
    if (m_frame) m_frame->RecalcLayout();
}

CTaskInfoEditDlg& CTaskInfoBar::EditDlg()
{
    if (!m_editDlg) {
        m_editDlg = std::make_unique<CTaskInfoEditDlg>(m_pool, m_view);
        m_editDlg->Create(this);
        m_editDlg->OnInitDialog();
        Place(GetPlacedSize());
    }
    m_editDlg->ShowWindow(true);
    return *m_editDlg;
}

CTaskInfoViewDlg& CTaskInfoBar::ViewDlg()
{
    if (!m_viewDlg) {
        m_viewDlg = std::make_unique<CTaskInfoViewDlg>(m_pool);
        m_viewDlg->Create(this);
        m_viewDlg->OnInitDialog();
        Place(GetPlacedSize());
    }
    m_viewDlg->ShowWindow(true);
    return *m_viewDlg;
}

void CTaskInfoBar::Place(Size client)
{
    const int mode = m_pool ? m_pool->GetMode() : -1;
    uikit::View* dialog = mode == 0 ? static_cast<uikit::View*>(m_editDlg.get()) : mode == 1 ? static_cast<uikit::View*>(m_viewDlg.get()) : nullptr;
    if (!dialog) return;
    dialog->MoveWindow(Rect{0, 0, client.cx, client.cy});
    dialog->PlaceChildren(client);
}

void CTaskInfoBar::ShowTaskInfo(bool hideIfVisible)
{
    if (IsWindowVisible()) {
        if (hideIfVisible) SetShown(false);
        return;
    }
    int index = -1;
    StTPLTaskNode* task = nullptr;
    if (!m_view || !m_view->GetSelectedTask(index, task)) {
        uikit::MessageBox(L"请选择任务条目！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    SetShown(true);
    const int mode = m_pool ? m_pool->GetMode() : -1;
    if (mode == 0) EditDlg().ShowTask(index, task);
    else if (mode == 1) ViewDlg().ShowTask(index, task);
}

void CTaskInfoBar::OnTaskSelected(int index, StTPLTaskNode* task)
{
    if (!IsWindowVisible() || !m_pool) return;
    if (m_pool->GetMode() == 1 && m_viewDlg) m_viewDlg->ShowTask(index, task);
    else if (m_pool->GetMode() == 0 && m_editDlg) m_editDlg->ShowTask(index, task);
}

void CTaskInfoBar::EnterEditMode()
{
    if (m_viewDlg) m_viewDlg->ShowWindow(false);
    if (!IsWindowVisible()) return;
    CTaskInfoEditDlg& dialog = EditDlg();
    int index = -1;
    StTPLTaskNode* task = nullptr;
    if (m_view && m_view->GetSelectedTask(index, task)) dialog.ShowTask(index, task);
}

void CTaskInfoBar::RefreshModelTree()
{
    if (m_editDlg) m_editDlg->RefreshModelTree();
}

}  // namespace Timeline
