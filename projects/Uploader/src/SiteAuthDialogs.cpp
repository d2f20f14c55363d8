/*
 * Builds two upload dialogs: one picks the place of an upload in a department tree, the other
 * picks the users authorised for it. In both, the constructor makes the controls and the layout,
 * OnInitDialog fills them from the dialog's fields, and OnOK writes the choice back into those
 * fields before closing. Cancel leaves the fields as they were. The tree and grid carry the link
 * to the data: a tree item holds a pointer to its node, and a grid row holds its user's id.
 */
#include "SiteAuthDialogs.h"

#include <algorithm>

#include "UploaderEnv.h"
#include "uikit/Bitmaps.h"
#include "uikit/Layout.h"

using namespace uikit;

namespace {

// The site and the users dialogs' geometry, each a floor (the design names their controls, not their
// places): the site's tree 170 x 180 dialog units, its buttons 50 x 14, 9 apart at the right, 6 under
// it; the users' grid 136 x 143, its buttons at its two edges, 6 under it; 7 units round each.
constexpr Size kSiteTreeSize = DialogUnitsToPixels(170, 180);
constexpr Size kSiteSize = DialogUnitsToPixels(184, 214);
constexpr Size kUsersGridSize = DialogUnitsToPixels(136, 143);
constexpr Size kUsersSize = DialogUnitsToPixels(150, 177);
constexpr Size kButtonSize = DialogUnitsToPixels(50, 14);
constexpr int kSiteButtonGap = DialogUnitsToPixels(9, 0).cx;
constexpr int kUnderList = DialogUnitsToPixels(0, 6).cy;
constexpr int kEdge = DialogUnitsToPixels(7, 0).cx - Dialog::kLineEdge;

// Takes the control, made a child of the dialog, into `owned`; the dialog's line places it.
template <typename T>
T* PutControl(Dialog* dlg, std::vector<std::unique_ptr<Window>>& owned, std::unique_ptr<T> control)
{
    // The raw pointer is taken before ownership moves to `owned`; it stays valid for as long as
    // that list keeps the control.
    T* raw = control.get();
    raw->Create(dlg);
    owned.push_back(std::unique_ptr<Window>(control.release()));
    return raw;
}

// "12" gives 12; text that doesn't begin with a number gives 0.
int IdOf(const TavrelQX_Tree::NodeInfo& node) { return static_cast<int>(std::wcstol(node.strId.c_str(), nullptr, 10)); }

}  // namespace

// The tree tells its dialog when the selection moves, so OK follows the selected node's kind.
class CUploadSiteDlg::SiteTree : public TreeCtrl {
public:
    SiteTree(CUploadSiteDlg& dlg) : TreeCtrl(IDC_TREE), m_dlg(dlg) {}
    void OnSelChanged() override { m_dlg.UpdateOk(); }

private:
    CUploadSiteDlg& m_dlg;
};

CUploadSiteDlg::CUploadSiteDlg(int mode) : CBaseULDlg(IDD, L"上传位置"), m_mode(mode)
{
    m_tree = PutControl(this, m_controls, std::make_unique<SiteTree>(*this));
    // UpdateOk uses m_ok without a null test, so this button must exist before the tree's
    // selection first moves.
    m_ok = PutControl(this, m_controls, std::make_unique<Button>(IDC_OK, L"确定"));
    Button* cancel = PutControl(this, m_controls, std::make_unique<Button>(IDC_CANCEL, L"取消"));
    const Fit button{0, false, kButtonSize};
    SetLayout(Line::Down(kUnderList)
                  .Add(*m_tree, {1, true, kSiteTreeSize})
                  .Add(Line::Across(kSiteButtonGap).AddStretch().Add(*m_ok, button).Add(*cancel, button), {0, true})
                  .Margin(kEdge));
    SetInitialSize(kSiteSize);
    SetCommandHandler(IDC_OK, [this](int) { OnOK(); });
    SetCommandHandler(IDC_CANCEL, [this](int) { EndDialog(IDCANCEL); });
}

bool CUploadSiteDlg::OnInitDialog()
{
    LoadBitmap(m_images, 3004, Rgb(255, 255, 255));
    LoadBitmap(m_images, 3005, Rgb(0, 0, 0));
    m_tree->SetImageList(&m_images, TVSIL_NORMAL);
    m_tree->DeleteAllItems();
    IUploaderSupport* support = UploadSupport();
    // Quantity uploads need the project-structure items below the departments.
    if (support && (m_mode == 0 || m_mode == 1)) m_root = support->RefreshTree(m_mode == 1);
    Insert(m_root, nullptr);
    UpdateOk();
    return true;
}

// Adds a node, then its children beneath it, in the iterator's order. An empty component, or one
// whose node is of another type, is left out together with everything below it.
void CUploadSiteDlg::Insert(const TavrelQX_Tree::NodeTree& component, HTREEITEM parent)
{
    if (!component) return;
    auto* node = dynamic_cast<TavrelQX_Tree::NodeInfo*>(component->GetNode());
    if (!node) return;
    const int image = node->nType == 3 ? 0 : (node->nType == 1 || node->nType == 2) ? 1 : 15;
    HTREEITEM item = m_tree->InsertItem(node->strName, image, image, parent ? parent : TVI_ROOT, TVI_LAST);
    if (!item) return;
    // The item doesn't own the node. m_root must keep it alive, and replacing m_root while items
    // remain would leave NodeOf with dangling pointers.
    m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(node));
    for (auto it = component->CreateIterator(); it && it->HasNext();) Insert(it->Next(), item);
    // Comes after the recursion, since before it the item has no children to expand.
    if (m_tree->ItemHasChildren(item)) m_tree->Expand(item, TVE_EXPAND);
    // Restores the earlier choice. Ids are compared within one kind: NodeKind 5 with NodeID 12
    // selects the node of type 5 and not a department 12. If several nodes match, the last one
    // inserted stays selected.
    if (node->nType == NodeKind && IdOf(*node) == (NodeKind == 3 ? DeptID : NodeID)) m_tree->SelectItem(item);
}

const TavrelQX_Tree::NodeInfo* CUploadSiteDlg::NodeOf(HTREEITEM item) const
{
    return item ? reinterpret_cast<const TavrelQX_Tree::NodeInfo*>(m_tree->GetItemData(item)) : nullptr;
}

HTREEITEM CUploadSiteDlg::FindNode(int kind, int id) const
{
    // Each stack entry starts a chain of siblings. The whole chain is checked before any children
    // collected on the way, so a match among siblings wins over one beneath them. An empty tree
    // puts a null root here, which the inner loop skips.
    std::vector<HTREEITEM> stack{m_tree->GetRootItem()};
    while (!stack.empty()) {
        HTREEITEM item = stack.back();
        stack.pop_back();
        for (; item; item = m_tree->GetNextSiblingItem(item)) {
            const auto* node = NodeOf(item);
            if (node && node->nType == kind && IdOf(*node) == id) return item;
            if (HTREEITEM child = m_tree->GetChildItem(item)) stack.push_back(child);
        }
    }
    return nullptr;
}

bool CUploadSiteDlg::IsOkEnabled() const { return m_ok->IsWindowEnabled(); }

void CUploadSiteDlg::UpdateOk()
{
    const auto* node = NodeOf(m_tree->GetSelectedItem());
    // NodeOf turns a missing selection into null, which disables OK too.
    m_ok->EnableWindow(node && (node->nType == 3 || node->nType == 5 || node->nType == 6));
}

void CUploadSiteDlg::OnOK()
{
    // Reset first, so a selection that leads to no department leaves -1 in all three. The dialog
    // still ends with IDOK then, so a caller has to test DeptID.
    DeptID = NodeID = NodeKind = -1;
    Name.Empty();
    HTREEITEM item = m_tree->GetSelectedItem();
    const auto* node = NodeOf(item);
    if (node && (node->nType == 1 || node->nType == 2)) {
        // The first department of the subtree, depth first.
        std::vector<HTREEITEM> stack;
        if (HTREEITEM child = m_tree->GetChildItem(item)) stack.push_back(child);
        while (!stack.empty() && DeptID == -1) {
            HTREEITEM at = stack.back();
            stack.pop_back();
            const auto* n = NodeOf(at);
            if (n && n->nType == 3) {
                DeptID = IdOf(*n);
                NodeKind = 3;
                Name = n->strName;
                break;
            }
            // The sibling goes on the stack before the child, so the child is popped first. With a
            // region holding department A, followed by department B, the region is popped, then A,
            // and the search ends before B.
            if (HTREEITEM next = m_tree->GetNextSiblingItem(at)) stack.push_back(next);
            if (HTREEITEM child = m_tree->GetChildItem(at)) stack.push_back(child);
        }
    } else if (node && node->nType == 3) {
        // NodeID stays -1, which marks the department itself as the target.
        DeptID = IdOf(*node);
        NodeKind = 3;
        Name = node->strName;
    } else if (node && (node->nType == 5 || node->nType == 6)) {
        // Climbs to the nearest department above. Node 12 of type 5 under department 4 gives
        // DeptID 4, NodeID 12 and NodeKind 5, with the node's own name. Without a department
        // above, nothing is set.
        for (HTREEITEM up = m_tree->GetParentItem(item); up; up = m_tree->GetParentItem(up)) {
            const auto* n = NodeOf(up);
            if (n && n->nType == 3) {
                DeptID = IdOf(*n);
                NodeID = IdOf(*node);
                NodeKind = node->nType;
                Name = node->strName;
                break;
            }
        }
    }
    EndDialog(IDOK);
}

// ---- CAuthUsrGridCtrl ----

void CAuthUsrGridCtrl::OnLButtonUp(unsigned keys, Point point)
{
    const Hit hit = HitTest(point);
    // The second test on the check column keeps a column of -1 on both sides from passing as a
    // hit.
    if (hit.header && hit.column == GetCheckColumn() && GetCheckColumn() >= 0) {
        if (auto* owner = dynamic_cast<ISelAll*>(GetParent())) {
            // Header image 2 is taken as "all selected", so a click on it clears the boxes; with
            // another image the click selects all.
            if (GetHeaderImage(GetCheckColumn()) == 2) owner->UnSelectAll();
            else owner->SelectAll();
        }
    }
    // The base class handles the click before the header's state is worked out, so that state
    // takes in what the click changed.
    GridCtrl::OnLButtonUp(keys, point);
    UpdateCheckState();
    AdjustLayout();
}

// ---- CUploadAuthDlg ----

CUploadAuthDlg::CUploadAuthDlg() : CBaseULDlg(IDD, L"授权人员")
{
    m_grid = PutControl(this, m_controls, std::make_unique<CAuthUsrGridCtrl>(IDC_GRID));
    m_grid->SetClientSize(kUsersGridSize);
    Button* ok = PutControl(this, m_controls, std::make_unique<Button>(IDC_OK, L"确定"));
    Button* cancel = PutControl(this, m_controls, std::make_unique<Button>(IDC_CANCEL, L"取消"));
    const Fit button{0, false, kButtonSize};
    SetLayout(Line::Down(kUnderList)
                  .Add(*m_grid, {1, true, kUsersGridSize})
                  .Add(Line::Across().Add(*ok, button).AddStretch().Add(*cancel, button), {0, true})
                  .Margin(kEdge));
    SetInitialSize(kUsersSize);
    LoadBitmap(m_headerImages, 224, Rgb(255, 0, 255));
    SetCommandHandler(IDC_OK, [this](int) { OnOK(); });
    SetCommandHandler(IDC_CANCEL, [this](int) { EndDialog(IDCANCEL); });
}

bool CUploadAuthDlg::OnInitDialog()
{
    m_grid->Attach(1, this);
    m_grid->EnableHeader(true, 0);
    m_grid->SetWholeRowSel(true);
    m_grid->DeleteAllColumns();
    m_grid->InsertColumn(0, L"用户名", 80);
    m_grid->InsertColumn(1, L"", 45);
    m_grid->SetHeaderAlign(1, HDF_CENTER);
    m_grid->SetColumnAlign(1, HDF_CENTER);
    m_grid->SetHeaderImageList(&m_headerImages);
    m_grid->SetHeaderImage(1, 0);
    m_grid->RemoveAll();
    auto holds = [](const AuthUserList& users, int id) {
        return std::any_of(users.begin(), users.end(),
                           [id](const KVX_PROJAUTH::AuthUser& u) { return u.UserId == id; });
    };
    for (const auto& user : DeptUsers) {
        // Uploaders get their own rows after this loop; without this test, one who is also a
        // department user would be listed twice.
        if (holds(Uploaders, user.UserId)) continue;
        auto row = m_grid->MakeRow(2);
        auto name = std::make_unique<GridItem>(GridValue(user.UserName));
        name->SetReadOnly(true);
        name->AllowEdit(false);
        // A fixed user starts checked, and the disabled box keeps it so; UnSelectAll passes over
        // these rows as well.
        const bool fixed = Fixed.count(user.UserId) != 0;
        auto check = std::make_unique<GridCheckItem>(fixed || holds(Chosen, user.UserId));
        check->Enable(!fixed);
        row->ReplaceItem(0, std::move(name));
        row->ReplaceItem(1, std::move(check));
        // The id stored here is how UnSelectAll and OnOK get from a row back to its user.
        row->SetData(static_cast<uintptr_t>(user.UserId));
        m_grid->AddRow(std::move(row), false);
    }
    // The second cell of these rows holds text and not a Bool. SelectAll, UnSelectAll and OnOK
    // rely on that type to pass over uploaders.
    for (const auto& user : Uploaders)
        m_grid->AddReadOnlyRow({user.UserName, L"上传人"}, static_cast<uintptr_t>(user.UserId));
    m_grid->AdjustLayout();
    // Needs the rows in place, as it follows their boxes.
    m_grid->UpdateCheckState();
    return true;
}

int CUploadAuthDlg::SelectAll()
{
    for (int i = 0; i < m_grid->GetRowCount(); ++i) {
        GridItem* cell = m_grid->GetRow(i)->GetItem(1);
        // Fixed rows need no test of their own here, since they are checked already.
        if (cell && cell->GetValue().GetType() == GridValue::Bool) cell->SetValue(GridValue(true));
    }
    return 1;
}

int CUploadAuthDlg::UnSelectAll()
{
    for (int i = 0; i < m_grid->GetRowCount(); ++i) {
        GridRow* row = m_grid->GetRow(i);
        GridItem* cell = row->GetItem(1);
        if (cell && cell->GetValue().GetType() == GridValue::Bool && !Fixed.count(static_cast<int>(row->GetData())))
            cell->SetValue(GridValue(false));
    }
    return 1;
}

void CUploadAuthDlg::OnOK()
{
    Chosen.clear();
    for (int i = 0; i < m_grid->GetRowCount(); ++i) {
        GridRow* row = m_grid->GetRow(i);
        GridItem* cell = row->GetItem(1);
        // The type is tested before GetBool, so the text cell of an uploader's row is never read
        // as a Bool.
        if (!cell || cell->GetValue().GetType() != GridValue::Bool || !cell->GetValue().GetBool()) continue;
        Chosen.push_back({static_cast<int>(row->GetData()), row->GetItem(0)->GetValue().GetText()});
    }
    // Added once here because the loop skipped their rows. With department users 1, 2 and 3, user
    // 1 fixed, user 3 the uploader and nothing else checked, Chosen becomes 1, 3. An earlier
    // choice who is in neither list drops out.
    for (const auto& user : Uploaders) Chosen.push_back(user);
    EndDialog(IDOK);
}
