/*
 * Runs the modal editor for the bid sections and single items below one project. Load fetches the
 * records, so it has to succeed before DoModal; OnInitDialog then builds the tree, where each item
 * carries a pointer to its record. The command handlers go from the selected item to that record,
 * call the server, and change the tree only once the call succeeded. Moves are the exception: they
 * rearrange the tree alone, and SendOrder sends the resulting numbers when the editor closes.
 * CBDDXDlg asks for the code and name, for adding as well as for editing.
 */
#include "StructEditor.h"

#include <functional>
#include <regex>
#include <tuple>

#include "Reservoir/Reservoir.h"
#include "os/TextCodec.h"
#include "uikit/Bitmaps.h"
#include "uikit/ItemPaint.h"
#include "uikit/Layout.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

using namespace uikit;
using NORQ_WSNS::SLBDDXNode;

namespace {

const unsigned kWarning = MB_OK | MB_ICONWARNING;

void Warn(const wchar_t* text) { MessageBox(text, L"提示", kWarning); }

// The characters listed are the nine that HasForbiddenChar looks for; both places have to change
// together, or the box names the wrong set.
CString ForbiddenMessage(const wchar_t* head) { return CString(head) + L"\r\n\\/:*?\"<>|！"; }

}  // namespace

IActionLog& StructEditServices::Log() const { return log ? *log : *GetActionLog(); }

void StructEditServices::LogUse(const wchar_t* function, int projectId) const
{
    FunctionUseRecord record;
    record.functionGroup = L"项目结构";
    record.function = function;
    record.ppids = {projectId};
    Uses().AddFunctionLog(record);
}

// ---- CBDDXDlg ----

CBDDXDlg::CBDDXDlg() : Dialog(IDD)
{
    AddControl(std::make_unique<StaticText>(0, L"名称："), 0);
    m_name = AddControl(std::make_unique<Edit>(kNameEdit), 0, 1);
    AddControl(std::make_unique<StaticText>(0, L"编码："), 1);
    m_code = AddControl(std::make_unique<Edit>(kCodeEdit), 1, 1);
    AddControl(std::make_unique<Button>(kOkButton, L"确定"), 2);
    AddControl(std::make_unique<Button>(kCancelButton, L"取消"), 2);
    SetInitialSize({300, 150});
    SetCommandHandler(kOkButton, [this](int) { OnConfirm(); });
    SetCommandHandler(kCancelButton, [this](int) { EndDialog(IDCANCEL); });
}

bool CBDDXDlg::HasForbiddenChar(const CString& text)
{
    // The search runs over whole characters of the GBK form, so the second byte of a double-byte
    // character (which may be a backslash or a bar) never reads as one of the nine.
    static const std::wregex kForbidden(L"[\\\\/:*?\"<>|]");
    const std::wstring ansiForm = os::text::FromGbk(os::text::ToGbk(text));
    return std::regex_search(ansiForm, kForbidden);
}

bool CBDDXDlg::OnInitDialog()
{
    static const wchar_t* const kTitles[] = {L"未知类型", L"添加标段", L"编辑标段", L"添加单项", L"编辑单项"};
    // The titles are indexed by Mode: 3 gives "添加单项", while an unset mode (0) or one outside 1 to
    // 4 falls back to the first title.
    SetWindowText(kTitles[m_mode >= kAddSection && m_mode <= kEditItem ? m_mode : 0]);
    if (!m_values.first.IsEmpty()) m_code->SetWindowText(m_values.first);
    if (!m_values.second.IsEmpty()) m_name->SetWindowText(m_values.second);
    return true;
}

// Reached from the button and from Enter. The code is checked before the name, and the first
// failed check shows its box and returns with the dialog still open; m_values changes only when
// everything passed.
void CBDDXDlg::OnConfirm()
{
    CString code = m_code->GetWindowText();
    code.Trim();
    // The code is optional: one that is empty after trimming skips the checks and is stored empty.
    if (!code.IsEmpty()) {
        // Measured after trimming, so surrounding blanks do not count; 50 still passes, 51 is
        // refused.
        if (code.GetLength() > 50) return Warn(L"编码长度限定为50！");
        if (HasForbiddenChar(code)) {
            MessageBox(ForbiddenMessage(L"编码不能包含下列任何字符之一："), L"提示", kWarning);
            return;
        }
    }
    CString name = m_name->GetWindowText();
    name.Trim();
    if (name.IsEmpty()) return Warn(L"名称不能为空！");
    if (name.GetLength() > 50) return Warn(L"名称长度限定为50！");
    if (HasForbiddenChar(name)) {
        MessageBox(ForbiddenMessage(L"名称不能包含下列任何字符之一："), L"提示", kWarning);
        return;
    }
    // Only names have to differ within a level; two siblings may share a code. When editing, the
    // list lacks the edited item itself, so its unchanged name is accepted.
    for (const Pair& sibling : m_siblings)
        if (sibling.second == name) return Warn(L"同层节点名称不能相同！");
    // The order is code, then name, as the callers of GetValues unpack it.
    m_values = {code, name};
    EndDialog(IDOK);
}

// ---- CDeptEdTreeCtrl ----

CDeptEdTreeCtrl::CDeptEdTreeCtrl(CDeptEditDlg* owner)
    : CItemGapTree(CDeptEditDlg::kTree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS),
      m_owner(owner), m_images(Size{20, 16})
{
    // CDeptEditDlg::Insert picks pictures of this list by index (0, 8 and 9), so the bitmaps
    // loaded here and their order have to match those numbers.
    LoadBitmap(m_images, 40004, Rgb(255, 255, 255));
    LoadBitmap(m_images, 40007, Rgb(0, 0, 0));
    SetImageList(&m_images, TVSIL_NORMAL);
}

void CDeptEdTreeCtrl::OnSelChanged()
{
    m_lastSelected = GetSelectedItem();
    m_owner->UpdateButtons();
}

void CDeptEdTreeCtrl::OnKillFocus()
{
    // The commands act on the tree's selected item, so the last one is selected again when the
    // focus goes elsewhere.
    if (m_lastSelected) SelectItem(m_lastSelected);
}

void CDeptEdTreeCtrl::OnItemPostPaint(HTREEITEM item, ItemPainter& painter)
{
    const SLBDDXNode* record = GetRecord(item);
    if (!record || (record->nNodeType != structlevel::kBidSection && record->nNodeType != structlevel::kSingleItem))
        return;
    // A selected or drop-highlighted item keeps its ordinary drawing, so no grey text is put over
    // the highlight.
    if (GetItemState(item, TVIS_SELECTED | TVIS_DROPHILITED) != 0) return;
    checktree::PaintGreyTail(painter, GetItemText(item));
}

// ---- CDeptEditDlg ----

CDeptEditDlg::CDeptEditDlg(StructEditServices services) : Dialog(IDD, L"编辑项目结构"), m_services(services)
{
    // The order here is the order of the buttons in the row; UpdateButtons and the handlers below
    // find them by the same ids.
    static const std::pair<int, const wchar_t*> kButtons[] = {{kAddSection, L"添加标段"}, {kAddItem, L"添加单项"},
                                                              {kMoveUp, L"上移"},         {kMoveDown, L"下移"},
                                                              {kDelete, L"删除"},         {kEdit, L"编辑"}};
    // The row of buttons, each as its text needs, and the tree under it taking the rest of the window;
    // the window 560 x 500 and the tree 420 x 400 at least.
    constexpr Size kEditorSize{560, 500};
    constexpr Size kTreeSize{420, 400};
    Line buttons = Line::Across();
    for (const auto& [id, text] : kButtons) buttons.Add(*Adopt(std::make_unique<Button>(id, text)));
    // Adopt takes over the control, so m_tree is a plain pointer that is not deleted here. It must
    // be set before anything calls UpdateButtons.
    m_tree = Adopt(std::make_unique<CDeptEdTreeCtrl>(this));
    SetLayout(Line::Down().Add(buttons).Add(*m_tree, {1, true, kTreeSize}));
    SetInitialSize(kEditorSize);
    SetCommandHandler(kAddSection, [this](int) { OnAdd(structlevel::kBidSection); });
    SetCommandHandler(kAddItem, [this](int) { OnAdd(structlevel::kSingleItem); });
    SetCommandHandler(kMoveUp, [this](int) { OnMove(true); });
    SetCommandHandler(kMoveDown, [this](int) { OnMove(false); });
    SetCommandHandler(kDelete, [this](int) { OnDelete(); });
    SetCommandHandler(kEdit, [this](int) { OnEdit(); });
    // Closing has to pass through OnCancel, the one place that calls SendOrder.
    SetMessageHandler(WM_CLOSE, [this](uintptr_t, intptr_t) {
        OnCancel();
        return intptr_t{0};
    });
}

CDeptEditDlg::~CDeptEditDlg() = default;

bool CDeptEditDlg::Load(int projectId, const CString& projectName)
{
    m_projectId = projectId;
    // Fetched into a local list first: when the call fails, m_root and m_records stay untouched.
    std::vector<SLBDDXNode> records;
    if (!m_services.Items().GetSLBDDX(projectId, records)) return false;
    // The project's own record is made here, not fetched. It is a member because the root item
    // points to it, and its department id is what OnAdd copies into nodes added directly below the
    // project.
    m_root = SLBDDXNode{};
    m_root.nNodeType = structlevel::kProject;
    m_root.nNodeID = projectId;
    m_root.nDeptID = projectId;
    m_root.strNodeName = projectName;
    m_records.clear();
    // Each record gets its own allocation, so the pointers held by the tree items stay valid when
    // OnAdd makes the vector grow.
    for (const SLBDDXNode& record : records) m_records.push_back(std::make_unique<SLBDDXNode>(record));
    return true;
}

CString CDeptEditDlg::ItemText(const SLBDDXNode& record)
{
    const bool coded = record.nNodeType == structlevel::kBidSection || record.nNodeType == structlevel::kSingleItem;
    return coded && !record.strNodeCode.IsEmpty() ? record.strNodeName + L"(" + record.strNodeCode + L")"
                                                  : record.strNodeName;
}

bool CDeptEditDlg::OnInitDialog()
{
    m_tree->DeleteAllItems();
    HTREEITEM root = Insert(&m_root, TVI_ROOT, TVI_LAST);
    // -1 is the parent id of records directly below the project; OnAdd uses the same value.
    InsertChildren(root, -1, true);
    if (m_tree->ItemHasChildren(root)) m_tree->Expand(root, TVE_EXPAND);
    m_tree->ApplyItemGap();
    // The project starts selected, so the add commands have their target.
    m_tree->SelectItem(root);
    UpdateButtons();
    return true;
}

void CDeptEditDlg::InsertChildren(HTREEITEM parent, int parentId, bool underProject)
{
    // The whole list is searched again for each parent, so a child may come before its parent in
    // it: with node 5 (parent 2) listed before node 2 (parent -1), the first pass inserts 2 and
    // the nested one finds 5. Siblings appear in list order, and a record whose parent is not
    // shown gets no item.
    for (const auto& record : m_records) {
        if (record->nNodeType != structlevel::kBidSection && record->nNodeType != structlevel::kSingleItem) continue;
        // The department is compared only at the first level, where all records share the parent
        // id -1; deeper ones are tied to the project through their parent.
        if (record->nParID != parentId || (underProject && record->nDeptID != m_projectId)) continue;
        HTREEITEM item = Insert(record.get(), parent, TVI_LAST);
        InsertChildren(item, record->nNodeID, false);
        if (m_tree->ItemHasChildren(item)) m_tree->Expand(item, TVE_EXPAND);
    }
}

HTREEITEM CDeptEditDlg::Insert(SLBDDXNode* record, HTREEITEM parent, HTREEITEM after)
{
    const int image = record->nNodeType == structlevel::kProject      ? 0
                      : record->nNodeType == structlevel::kBidSection ? 8
                                                                      : 9;
    HTREEITEM item = m_tree->InsertItem(ItemText(*record), image, image, parent, after);
    // The item holds a bare pointer and does not own the record, which therefore has to outlive
    // it: it is m_root or an element of m_records.
    m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(record));
    return item;
}

// Adding passes null for except and gets all children; editing passes the edited item, so it
// cannot clash with itself.
std::vector<CBDDXDlg::Pair> CDeptEditDlg::Siblings(HTREEITEM parent, HTREEITEM except) const
{
    std::vector<CBDDXDlg::Pair> siblings;
    for (HTREEITEM child = m_tree->GetChildItem(parent); child; child = m_tree->GetNextSiblingItem(child)) {
        if (child == except) continue;
        // No null check is needed, as items enter this tree through Insert, which sets the record.
        const SLBDDXNode* record = m_tree->GetRecord(child);
        siblings.emplace_back(record->strNodeCode, record->strNodeName);
    }
    return siblings;
}

void CDeptEditDlg::UpdateButtons()
{
    HTREEITEM selected = m_tree->GetSelectedItem();
    const SLBDDXNode* record = m_tree->GetRecord(selected);
    // 0 matches none of the levels, so without a selection all six buttons are disabled.
    const int level = record ? record->nNodeType : 0;
    const bool project = level == structlevel::kProject, section = level == structlevel::kBidSection;
    const bool item = level == structlevel::kSingleItem;
    // With the first of two bid sections selected, both add buttons, down, delete and edit are on
    // and up is off. The project has no siblings and so can never move.
    const std::pair<int, bool> states[] = {
        {kAddSection, project || section},
        {kAddItem, project || section || item},
        {kMoveUp, record && m_tree->GetPrevSiblingItem(selected)},
        {kMoveDown, record && m_tree->GetNextSiblingItem(selected)},
        {kDelete, section || item},
        {kEdit, section || item},
    };
    for (const auto& [id, enabled] : states)
        if (Window* button = GetDlgItem(id)) button->EnableWindow(enabled);
}

// Asks for the values, lets the server create the node, and only then makes the record and the
// tree item, because the server assigns the id. The use is logged even when the user cancels.
void CDeptEditDlg::OnAdd(int level)
{
    const bool section = level == structlevel::kBidSection;
    LogUse(section ? L"添加标段" : L"添加单项");
    HTREEITEM selected = m_tree->GetSelectedItem();
    const SLBDDXNode* target = m_tree->GetRecord(selected);
    if (!target || (section && target->nNodeType == structlevel::kSingleItem)) return m_tree->SetFocus();
    // Below the project as its last child; a bid section below a bid section's parent right after it;
    // a single item as a bid section's last child, or right after a selected single item.
    HTREEITEM parent = selected, after = TVI_LAST;
    // Take bid section 7, directly below the project, as the selection: a new single item gets
    // parent id 7 and goes to the end of its children, while a new bid section gets parent id -1
    // and follows it under the project.
    int parentId = -1;
    if (target->nNodeType == structlevel::kBidSection && !section) {
        parentId = target->nNodeID;
    } else if (target->nNodeType != structlevel::kProject) {
        parent = m_tree->GetParentItem(selected);
        after = selected;
        parentId = target->nParID;
    }
    CBDDXDlg dialog;
    dialog.SetMode(section ? CBDDXDlg::kAddSection : CBDDXDlg::kAddItem);
    // The names are taken from the level where the new node will land, not from the level of the
    // selected item.
    dialog.SetSiblings(Siblings(parent, nullptr));
    if (dialog.DoModal() != IDOK) return m_tree->SetFocus();

    NORQ_WSNS::SLItemNodeParam param;
    param.nParID = parentId;
    param.nDeptID = target->nDeptID;
    param.nNodeType = level;
    std::tie(param.strNodeCode, param.strNodeName) = dialog.GetValues();
    int newId = 0;
    CString message;
    if (!m_services.Items().AddSLItemNode(param, newId, message)) {
        Warn(section ? L"添加标段服务调用失败！" : L"添加单项服务调用失败！");
        return m_tree->SetFocus();
    }
    // A call that went through may still bring no usable id; later updates, deletions and sorting
    // name the node by it, so nothing is inserted.
    if (newId <= 0) {
        Warn(L"节点添加失败！");
        return m_tree->SetFocus();
    }
    auto record = std::make_unique<SLBDDXNode>();
    record->nNodeID = newId;
    record->nNodeType = level;
    record->nParID = parentId;
    record->nDeptID = param.nDeptID;
    record->strNodeCode = param.strNodeCode;
    record->strNodeName = param.strNodeName;
    // The item takes the raw pointer before the record moves into m_records; moving the unique_ptr
    // does not move the record itself.
    Insert(record.get(), parent, after);
    m_records.push_back(std::move(record));
    m_tree->Expand(parent, TVE_EXPAND);
    m_changed = true;
    // The selection has not changed but its neighbours may have: a last bid section that gets one
    // after it can now move down.
    UpdateButtons();
    m_tree->SetFocus();
}

void CDeptEditDlg::OnEdit()
{
    LogUse(L"项目编辑");
    HTREEITEM selected = m_tree->GetSelectedItem();
    SLBDDXNode* record = m_tree->GetRecord(selected);
    if (!record || record->nNodeType == structlevel::kProject) return m_tree->SetFocus();
    const bool section = record->nNodeType == structlevel::kBidSection;
    CBDDXDlg dialog;
    dialog.SetMode(section ? CBDDXDlg::kEditSection : CBDDXDlg::kEditItem);
    dialog.SetValues(record->strNodeCode, record->strNodeName);
    dialog.SetSiblings(Siblings(m_tree->GetParentItem(selected), selected));
    if (dialog.DoModal() != IDOK) return m_tree->SetFocus();
    const auto [code, name] = dialog.GetValues();
    // The record and the item text change only after the server accepted the values, so a failed
    // call leaves the old ones in both.
    if (!m_services.Items().UpdateSLItemInfo(record->nNodeID, code, name)) {
        Warn(section ? L"修改标段服务调用失败！" : L"修改单项服务调用失败！");
        return m_tree->SetFocus();
    }
    record->strNodeCode = code;
    record->strNodeName = name;
    m_tree->SetItemText(selected, ItemText(*record));
    m_changed = true;
    m_tree->SetFocus();
}

// Two checks guard the deletion: a question to the server about units beforehand, and the server's
// answer to the deletion itself. The user is asked to confirm only when the node has children in
// the tree.
void CDeptEditDlg::OnDelete()
{
    LogUse(L"项目删除");
    HTREEITEM selected = m_tree->GetSelectedItem();
    const SLBDDXNode* record = m_tree->GetRecord(selected);
    if (!record || record->nNodeType == structlevel::kProject) return;
    bool hasUnits = false;
    if (!m_services.Items().IsSLNodeHasUnitProj(record->nNodeID, hasUnits)) return Warn(L"单位工程判断服务调用失败！");
    if (hasUnits) return Warn(L"目标节点下存在单位工程，无法删除！");
    if (m_tree->ItemHasChildren(selected) &&
        MessageBox(L"该节点下所有信息将删除，是否继续？", L"提示", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return m_tree->SetFocus();
    CString answer;
    if (!m_services.Items().DeleteSLItem(record->nNodeID, answer)) {
        Warn(record->nNodeType == structlevel::kBidSection ? L"删除标段服务调用失败！" : L"删除单项服务调用失败！");
        return m_tree->SetFocus();
    }
    // Case does not matter in the answer, so "Success" counts too; anything else is told as units
    // standing in the way.
    answer.MakeLower();
    if (answer != L"success") {
        Warn(L"目标节点下存在单位工程，无法删除！");
        return m_tree->SetFocus();
    }
    // Child items go with their parent item. The records stay in m_records, which does no harm to
    // the numbering, as SendOrder walks the tree and not the list.
    m_tree->DeleteItem(selected);
    m_changed = true;
    UpdateButtons();
    m_tree->SetFocus();
}

// Moves an item by one place among its siblings; the parent stays the same, so no parent id has to
// change. Nothing is sent to the server here.
void CDeptEditDlg::OnMove(bool up)
{
    LogUse(L"移动");
    // Even a move that cannot happen marks the editor changed, so closing renumbers.
    m_changed = true;
    HTREEITEM selected = m_tree->GetSelectedItem();
    HTREEITEM parent = selected ? m_tree->GetParentItem(selected) : nullptr;
    HTREEITEM neighbour = !parent ? nullptr
                          : up    ? m_tree->GetPrevSiblingItem(selected)
                                  : m_tree->GetNextSiblingItem(selected);
    if (!neighbour) return m_tree->SetFocus();
    HTREEITEM after = neighbour;
    // Items are inserted after another one, so moving up needs the item before the neighbour. In
    // A, B, C, moving C up inserts it after A; moving B up finds nothing before A and uses
    // TVI_FIRST.
    if (up) {
        HTREEITEM before = m_tree->GetPrevSiblingItem(neighbour);
        after = before ? before : TVI_FIRST;
    }
    // The copy comes first because it reads the original's items; deleting the original then ends
    // its handle, so the selection goes to the copy.
    HTREEITEM moved = CopySubtree(selected, parent, after);
    m_tree->DeleteItem(selected);
    m_tree->SelectItem(moved);
    UpdateButtons();
    m_tree->SetFocus();
}

// Copies items, not records: the new items point to the same records as the old ones. Appending
// each child last keeps their order, and every copied item with children ends up expanded, even if
// it was collapsed before.
HTREEITEM CDeptEditDlg::CopySubtree(HTREEITEM from, HTREEITEM parent, HTREEITEM after)
{
    HTREEITEM item = Insert(m_tree->GetRecord(from), parent, after);
    for (HTREEITEM child = m_tree->GetChildItem(from); child; child = m_tree->GetNextSiblingItem(child))
        CopySubtree(child, item, TVI_LAST);
    if (m_tree->ItemHasChildren(item)) m_tree->Expand(item, TVE_EXPAND);
    return item;
}

void CDeptEditDlg::SendOrder()
{
    // Depth first in tree order, counting across levels: a bid section's single items follow it.
    std::vector<NORQ_WSNS::SLNodeSort> sorts;
    int number = 0;
    std::function<void(HTREEITEM)> numberBelow = [&](HTREEITEM parent) {
        for (HTREEITEM child = m_tree->GetChildItem(parent); child; child = m_tree->GetNextSiblingItem(child)) {
            SLBDDXNode* record = m_tree->GetRecord(child);
            // The counter advances for every item, but only changed numbers are sent. If A (1)
            // with children a1 (2) and a2 (3) is followed by B (4), moving B up gives B 1, A 2, a1
            // 3, a2 4, and all four are sent; renaming a node sends none.
            if (record->nNodeSort != ++number) {
                record->nNodeSort = number;
                sorts.push_back({record->nNodeID, number});
            }
            numberBelow(child);
        }
    };
    // Starts below the root, so the project gets no number.
    numberBelow(m_tree->GetRootItem());
    if (!sorts.empty() && !m_services.Items().UpdateSLItemSort(sorts)) Warn(L"节点顺序更新失败！");
}

void CDeptEditDlg::OnCancel()
{
    if (m_changed) SendOrder();
    // A failed order update does not keep the editor open. The result is IDCANCEL in every case;
    // the edit command looks at IsChanged instead.
    EndDialog(IDCANCEL);
}
