/*
 * Gathers the data of a new bill through three modal dialogs. CNewListDlg opens CTreeSelDlg for
 * the tasks, then hands the filter made from the checked tree to CDispatchQDDlg, which loads the
 * candidates for it and returns the chosen codes. The tasks come first: without filter values the
 * item choice is not opened, and a new task choice drops the codes. In the item choice a
 * candidate's mark is the one record of being chosen; the grid's colours and the chosen list are
 * redrawn from it. Results are copied out after OK and read through GetResult.
 */
#include "NewBillDlgs.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "DispatchTipsDlg.h"
#include "DispatchUi.h"
#include "uikit/Bitmaps.h"
#include "uikit/GridItems.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace WorkOrders {

namespace {

// The check states as GetStateImageIndex reports them. Restore turns the same numbers into state
// masks, so text, filter and restored tree must agree on them.
constexpr int kUnchecked = 1, kPartly = 2, kChecked = 3;

// The item data is the address of a structure node set by FillFrom, not a copy, so it is good only
// while that structure lives. Null for an item that was given no data.
TavrelQX_Tree::TJTreeNode* NodeOf(const uikit::TreeCtrl& tree, uikit::HTREEITEM item)
{
    return reinterpret_cast<TavrelQX_Tree::TJTreeNode*>(tree.GetItemData(item));
}

// Takes off one tail at the most and leaves a text without it alone: "x、、" becomes "x、". The
// length test keeps a text shorter than the tail out of the comparison.
void CutTrailing(CString& text, const wchar_t* tail)
{
    const CString t(tail);
    if (text.GetLength() >= t.GetLength() && text.Right(t.GetLength()) == t)
        text = text.Left(text.GetLength() - t.GetLength());
}

// Walks the tree depth first and lets each item add to the one text, so separators depend on what
// earlier items left at its end. A partly checked group B with x and y checked, followed by a
// checked group C, gives "B：x、y、", then "B：x、y；C".
void AppendTaskText(const uikit::TreeCtrl& tree, uikit::HTREEITEM item, CString& text)
{
    const TavrelQX_Tree::TJTreeNode* node = NodeOf(tree, item);
    if (!node) return;
    const int state = tree.GetStateImageIndex(item);
    bool descend = false;
    if (state == kChecked) {
        if (node->nType == 20) {
            // The last name of the previous group left a "、" behind; it must go before "；" is
            // added, or the text would read "x、；C".
            CutTrailing(text, L"、");
            if (!text.IsEmpty()) text += L"；";
            text += node->strName;
        } else if (node->nType == 21 || node->nType == 22) {
            text += node->strName + L"、";
        }
        // A checked group stands for all below it, so its items are not named; under a checked
        // item only type 19 is descended, to name its groups.
        descend = node->nType == 19;
    } else if (state == kPartly) {
        if (node->nType == 20) {
            CutTrailing(text, L"、");
            if (!text.IsEmpty()) text += L"；";
            text += node->strName + L"：";
        }
        // A partly checked item of any type is descended, since only its children tell what is
        // chosen. One that is not of type 20 adds no text of its own.
        descend = true;
    }
    if (!descend) return;
    for (uikit::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        AppendTaskText(tree, child, text);
}

// Does two jobs in one walk: the codes of checked leaves go into the filter, and a copy of each
// item worth restoring goes into the state, parents before their children.
void CollectMeta(const uikit::TreeCtrl& tree, uikit::HTREEITEM item, StDimFilter& filter,
                 std::vector<TavrelQX_Tree::TJTreeNode>& state)
{
    const TavrelQX_Tree::TJTreeNode* node = NodeOf(tree, item);
    if (!node) return;
    const int check = tree.GetStateImageIndex(item);
    const bool expanded = (tree.GetItemState(item, uikit::TVIS_EXPANDED) & uikit::TVIS_EXPANDED) != 0;
    // Type 22 counts only with a code, type 23 with whatever code it has. Checked items of other
    // types add no value themselves; the walk goes on to the leaves below them.
    if (check == kChecked && ((node->nType == 22 && !node->strCode.IsEmpty()) || node->nType == 23))
        filter.values.push_back(node->strCode);
    // An unchecked, collapsed item is what a fresh tree shows anyway, so it needs no entry. An
    // unchecked but expanded one is recorded below for its expansion, and the walk then stops
    // there.
    if (check == kUnchecked && !expanded) return;
    // The entry is a copy, so the check and expansion written into it do not touch the structure's
    // node, and it can outlive the popup.
    TavrelQX_Tree::TJTreeNode copy = *node;
    copy.nState = check;
    copy.bFlag1 = expanded ? 1 : 0;
    state.push_back(copy);
    if (check == kUnchecked) return;
    for (uikit::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        CollectMeta(tree, child, filter, state);
}

// The codes chosen at the last OK of any item selection in the process, in ordinal order.
std::set<CString, os::text::Utf16Less>& RememberedChoice()
{
    static std::set<CString, os::text::Utf16Less> s_codes;
    return s_codes;
}

}  // namespace

// The walk may leave a "、" at the end, as in "B：x、y、"; the caller cuts it. With no root or nothing
// checked the text is empty, which OnOK takes as no choice.
CString BuildTaskText(const uikit::TreeCtrl& tree, uikit::HTREEITEM root)
{
    CString text;
    if (root) AppendTaskText(tree, root, text);
    return text;
}

void BuildTaskFilter(const uikit::TreeCtrl& tree, uikit::HTREEITEM root, StDimFilter& filter,
                     std::vector<TavrelQX_Tree::TJTreeNode>& state)
{
    // Both outputs are emptied before the root is looked at, so nothing of an earlier choice
    // remains when the tree is empty.
    state.clear();
    filter = StDimFilter();
    const TavrelQX_Tree::TJTreeNode* node = root ? NodeOf(tree, root) : nullptr;
    if (!node) return;
    filter.mode = L"==";
    // A fully checked root is filtered by the project's own key instead of by a list of leaf
    // codes. Its state is the root's entry alone, the form Restore recognises as the whole
    // project.
    if (tree.GetStateImageIndex(root) == kChecked) {
        filter.name = L"TJ_Proj";
        filter.values.push_back(node->strKey);
        TavrelQX_Tree::TJTreeNode copy = *node;
        copy.nState = kChecked;
        state.push_back(copy);
        return;
    }
    filter.name = L"TJ_Meta";
    CollectMeta(tree, root, filter, state);
}

namespace {

// The three dialogs' geometry, each a floor. The task popup: 194 x 165 dialog units, the tree at the kit's
// edge (the design's 6 pixels in), 确定 and 取消 75 x 24, 10 apart, 10 in from the right and the bottom. The item choice: 418 x 236 dialog
// units; the group box "选择列表" with its search row (the find button 56 wide, "显示分部" 84) over the
// candidates' grid, the four move buttons 40 x 24, 8 apart, 58 down, and the group box "已选列表" with the
// chosen list 180 wide; 确定 and 取消 under them. The new bill: 250 x 130 dialog units; the labels 78 x 18,
// 12 in, their fields 24 high and, beside a choosing button, 229 wide (the button may be wider than the
// design's 38 x 24, the field keeps its width), the rows 12 apart; the buttons 6 right of their fields.
constexpr uikit::Size kTaskPopupSize = uikit::DialogUnitsToPixels(194, 165);
constexpr uikit::Size kItemChoiceSize = uikit::DialogUnitsToPixels(418, 236);
constexpr uikit::Size kNewBillSize = uikit::DialogUnitsToPixels(250, 130);
constexpr uikit::Size kBillButtonSize{75, 24};
constexpr int kBillButtonGap = 10;
constexpr int kAboveBillButtons = 6;
constexpr uikit::Size kFindSize{56, 24};
constexpr uikit::Size kChaptersSize{84, 20};
constexpr uikit::Size kMoveButtonSize{40, 24};
constexpr int kMoveButtonGap = 8;
constexpr int kMoveButtonsDown = 58;
constexpr uikit::Size kChosenListSize{180, 0};
constexpr uikit::Size kBillLabelSize{78, 18};
constexpr int kBillFieldHeight = 24;
constexpr int kChosenFieldWidth = 229;
constexpr uikit::Size kChooseSize{38, 24};
constexpr int kBillRowGap = 12;
constexpr int kBesideField = 6;
// The 12 of the design less the kit's own edge; only the remainder is given to Margin.
constexpr int kBillEdge = 12 - uikit::Dialog::kLineEdge;

// 确定 and 取消 at the bottom right.
uikit::Line BillButtons(uikit::Window& ok, uikit::Window& cancel)
{
    const uikit::Fit button{0, false, kBillButtonSize};
    // The stretch takes the spare width, which pushes both buttons to the right; their own size
    // does not grow.
    return uikit::Line::Across(kBillButtonGap).AddStretch().Add(ok, button).Add(cancel, button);
}

}  // namespace

// ---- CTreeSelDlg ----

CTreeSelDlg::CTreeSelDlg(int projId, uikit::Point anchor, std::vector<TavrelQX_Tree::TJTreeNode> state)
    : uikit::Dialog(kTemplateId, L""), m_projId(projId), m_anchor(anchor), m_state(std::move(state))
{
    SetInitialSize(kTaskPopupSize);
    // No caption; framed in RGB(185, 208, 237) as wide as the drag width, as the kit frames popups.
    SetCaption(false);
    SetPopupFrame(true);
    m_tree = std::make_unique<CCheckTree>(
        IDC_TREE, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_SHOWSELALWAYS);
    // The check boxes: unchecked, partly checked, checked (the project tree's pictures, white the mask).
    m_stateImages.SetImageSize(uikit::Size{14, 16});
    uikit::LoadBitmap(m_stateImages, 40009, 0xFFFFFF);
    // The tree is given the address of the member list. m_stateImages is declared before m_tree
    // and so is destroyed after it; keep that order.
    m_tree->SetImageList(&m_stateImages, uikit::TVSIL_STATE);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{m_tree.get(), m_ok.get(), m_cancel.get()})
        w->Create(this);
    SetLayout(
        uikit::Line::Down(kAboveBillButtons).Add(*m_tree, {1, true}).Add(BillButtons(*m_ok, *m_cancel), {0, true}));
}

CTreeSelDlg::~CTreeSelDlg() = default;

// Adds the component and, by recursion, all below it, in the iterator's order. A component whose
// node is not a TJTreeNode is left out together with its whole branch.
void CTreeSelDlg::FillFrom(const TavrelQX_Tree::NodeTree& component, uikit::HTREEITEM parent)
{
    auto* node = dynamic_cast<TavrelQX_Tree::TJTreeNode*>(component->GetNode());
    if (!node) return;
    uikit::HTREEITEM item = m_tree->InsertItem(node->strName, parent);
    m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(node));
    // Every item starts unchecked; Restore sets the recorded checks only after the whole tree
    // stands.
    m_tree->SetStateImageIndex(item, kUnchecked);
    for (auto it = component->CreateIterator(); it->HasNext();) FillFrom(it->Next(), item);
}

// Can be called before the dialog opens: OnInitDialog then keeps this tree and fetches none. A
// null root gives an empty tree, and that too counts as filled.
void CTreeSelDlg::Fill(const TavrelQX_Tree::NodeTree& root)
{
    m_filled = true;
    // The items will point at the nodes of this structure, so the dialog holds on to it as long as
    // the tree may be read.
    m_root = root;
    m_tree->DeleteAllItems();
    if (m_root) FillFrom(m_root, uikit::TVI_ROOT);
    Restore();
}

// Brings back the choice of an earlier opening in one of three ways: no state expands the root
// only, a lone root entry checks the whole project, and otherwise each item is looked up in the
// state. It needs the complete tree, as expanding and checking work on items already inserted.
void CTreeSelDlg::Restore()
{
    uikit::HTREEITEM root = m_tree->GetRootItem();
    if (!root) return;
    if (m_state.empty()) {
        m_tree->Expand(root, uikit::TVE_EXPAND);
        return;
    }
    // BuildTaskFilter records just this one entry for a fully checked root, without its expansion,
    // so the root is always opened here.
    if (m_state.size() == 1 && m_state.front().nType == 19) {
        m_tree->SetCheckState(root, uikit::IndexToStateImageMask(kChecked), uikit::TVIS_STATEIMAGEMASK, true);
        m_tree->Expand(root, uikit::TVE_EXPAND);
        return;
    }
    // Every item with its recorded entry: expanded as it was, the checked leaves checked again.
    std::function<void(uikit::HTREEITEM)> walk = [&](uikit::HTREEITEM item) {
        const TavrelQX_Tree::TJTreeNode* node = NodeOf(*m_tree, item);
        // An entry belongs to an item only when type and key both agree. Entries whose node is no
        // longer in the structure match nothing and are passed over; items without an entry stay
        // unchecked.
        auto entry = std::find_if(m_state.begin(), m_state.end(), [&](const TavrelQX_Tree::TJTreeNode& e) {
            return e.nType == node->nType && e.strKey == node->strKey;
        });
        if (entry != m_state.end()) {
            if (entry->bFlag1) m_tree->Expand(item, uikit::TVE_EXPAND);
            // Checks are put back on the leaves alone. For types 19 to 21 this walk restores the
            // expansion only and sets no state of their own.
            if ((node->nType == 22 || node->nType == 23) && entry->nState == kChecked)
                m_tree->SetCheckState(item, uikit::IndexToStateImageMask(kChecked), uikit::TVIS_STATEIMAGEMASK, true);
        }
        for (uikit::HTREEITEM child = m_tree->GetChildItem(item); child; child = m_tree->GetNextSiblingItem(child))
            walk(child);
    };
    walk(root);
}

bool CTreeSelDlg::OnInitDialog()
{
    const uikit::Size size = GetInitialSize();
    // The popup's place is worked out from the anchor and the screen, so it can only be set now
    // that the final size is known.
    const uikit::Point at = uikit::PlaceBesidePoint(m_anchor, size, uikit::GetScreenMetrics());
    MoveWindow(uikit::Rect{at.x, at.y, at.x + size.cx, at.y + size.cy});
    if (!m_filled) {
        uikit::ShowProgressBar(L"正在获取任务信息...", this);
        TavrelQX_Tree::IProjTreeData* trees = GetProjTreeDataObj();
        // Without a data object the root is null: the popup opens with an empty tree, and OK then
        // asks for a task.
        TavrelQX_Tree::NodeTree root = trees ? trees->GetStructTree(3, m_projId) : nullptr;
        uikit::CloseProgressBar();
        Fill(root);
    }
    return true;
}

// Accepts only a tree that yields a text; otherwise the popup stays open with its earlier results
// unchanged.
void CTreeSelDlg::OnOK()
{
    CString text = BuildTaskText(*m_tree, m_tree->GetRootItem());
    if (text.IsEmpty()) {
        Warn(L"请选择任务！");
        return;
    }
    // Ends the text properly: "B：x、y、" loses its last "、" and gets the closing "；", giving
    // "B：x、y；".
    CutTrailing(text, L"、");
    m_taskText = text + L"；";
    // m_state held the state to restore until now; from here on it is the new state, which the
    // caller fetches through State() for the next opening.
    BuildTaskFilter(*m_tree, m_tree->GetRootItem(), m_filter, m_state);
    EndDialog(uikit::IDOK);
}

// ---- CMySearchBox ----

// ---- CQDGridCtrl ----

CQDGridCtrl::CQDGridCtrl(int id) : uikit::GridCtrl(id)
{
    SetDefaultItemFactory([] { return std::make_unique<uikit::CBorderGridItem>(); });
}

std::vector<StDispQDCandidate*> CQDGridCtrl::FilterCandidates(const CString& text) const
{
    std::vector<StDispQDCandidate*> shown;
    if (!m_candidates) return shown;
    for (StDispQDCandidate* c : *m_candidates)
        if (text.IsEmpty() || c->code.Find(text) >= 0 || c->name.Find(text) >= 0) shown.push_back(c);
    return shown;
}

// Shows one row per filtered candidate and, with chapters, puts a group row wherever the chapter
// or section differs from the candidate before. Sections P/a, P/a, P/b, Q/a give the rows A1, B1,
// 1, 2, B2, 3, A2, B3, 4: section numbers run on across chapters. Only neighbours are compared, so
// a chapter that comes back later in the list gets a second group row.
void CQDGridCtrl::Fill(bool chapters, const CString& text)
{
    if (!m_candidates) return;
    RemoveAll();
    // m_rows and m_chapterRows run parallel to the grid's rows and are looked up by row number, so
    // all three are emptied together.
    m_rows.clear();
    m_chapterRows.clear();
    EnableHeader(true, 0);  // no moving, hiding or sorting through the header
    DeleteAllColumns();
    const struct {
        const wchar_t* name;
        int width;
    } columns[] = {{L"序号", 35}, {L"编码", 80}, {L"项目名称", 155}, {L"单位", 45}, {L"尚可派工量", 75}};
    for (int c = 0; c < 5; ++c) InsertColumn(c, columns[c].name, columns[c].width);
    SetColumnAlign(4, uikit::HDF_RIGHT);
    // A row of five texts under its parent (null: at the top level); a chapter row is a group row.
    auto addRow = [this](const CString(&texts)[5], std::vector<StDispQDCandidate*> candidates, bool chapter,
                         uikit::GridRow* parent) {
        std::unique_ptr<uikit::GridRow> made = MakeRow(5);
        uikit::GridRow* row = made.get();
        for (int col = 0; col < 5; ++col) row->GetItem(col)->SetValue(uikit::GridValue(texts[col]), false);
        row->AllowSubItems(chapter);
        if (parent) AddSubRow(parent, std::move(made), false);
        else AddRow(std::move(made), false);
        // Each added row gets exactly one entry in both vectors, in the order of adding. A row
        // added without them would shift the candidates of every row after it.
        m_rows.push_back(std::move(candidates));
        m_chapterRows.push_back(chapter);
        return row;
    };
    m_shown = FilterCandidates(text);
    static const CString kNoChapter;
    int n = 0, first = 0, second = 0;
    uikit::GridRow* firstRow = nullptr;
    uikit::GridRow* secondRow = nullptr;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        StDispQDCandidate* c = m_shown[i];
        // The first candidate compares with empty texts: leading candidates without chapters stand alone.
        const CString& previous1 = i == 0 ? kNoChapter : m_shown[i - 1]->chapter1;
        const CString& previous2 = i == 0 ? kNoChapter : m_shown[i - 1]->chapter2;
        const bool newFirst = c->chapter1 != previous1;
        // A new chapter always starts a new section too.
        const bool newSecond = newFirst || c->chapter2 != previous2;
        // While no group row has been made, secondRow is null and items go to the top level. A
        // candidate without chapters that follows one with a chapter does count as a change and
        // gets group rows with an empty name.
        if (chapters && (newFirst || newSecond)) {
            std::vector<StDispQDCandidate*> firstItems, secondItems;
            // Looks ahead from the current candidate to the end of its chapter to collect what the
            // new group rows stand for.
            for (size_t j = i; j < m_shown.size() && m_shown[j]->chapter1 == c->chapter1; ++j) {
                firstItems.push_back(m_shown[j]);
                // The size equals j - i only while every candidate since i was of this section, so
                // the section ends at the first other one. For a, a, b, a it takes the first two;
                // the last a gets a section row of its own.
                if (m_shown[j]->chapter2 == c->chapter2 && secondItems.size() == j - i)
                    secondItems.push_back(m_shown[j]);
            }
            if (newFirst) {
                const CString texts[5] = {CString::Formatted(L"A%d", ++first), CString(), c->chapter1, CString(),
                                          CString()};
                firstRow = addRow(texts, firstItems, true, nullptr);
            }
            const CString texts[5] = {CString::Formatted(L"B%d", ++second), CString(), c->chapter2, CString(),
                                      CString()};
            secondRow = addRow(texts, secondItems, true, firstRow);
        }
        CString remain = CString::Formatted(L"%.2f", c->remainQty);
        // A tiny negative rest such as -0.001 is formatted as "-0.00"; the sign is dropped. A rest
        // of -0.01 keeps it.
        if (remain == L"-0.00") remain = L"0.00";
        const CString texts[5] = {CString::Formatted(L"%d", ++n), c->code, c->name, c->unit, remain};
        addRow(texts, {c}, false, chapters ? secondRow : nullptr);
    }
    // Colours go by row number, so this waits until all rows and their entries exist.
    ColourItemRows();
    AdjustLayout();
}

bool CQDGridCtrl::PreTranslateDblClk(int row, int column)
{
    (void)column;
    // A double click on the current chapter row chooses instead of collapsing: the notice goes to the
    // dialog and the click goes no further.
    const uikit::GridRow* r = GetRow(row);
    // The notice carries no row and its handler acts on the current one, so a double click on any
    // other row is left to the grid's usual handling.
    if (!r || !r->HasSubItems() || r != GetCurSel()) return false;
    if (uikit::Window* parent = GetParent()) parent->PostMessage(uikit::WM_GRID_ITEM_DBLCLICK, 0, 0);
    return true;
}

void CQDGridCtrl::SetRowColor(int row, uikit::Colour colour)
{
    uikit::GridRow* r = GetRow(row);
    if (!r) return;
    for (int col = 0; col < r->GetItemCount(); ++col) r->GetItem(col)->SetBackgroundColour(colour, false);
}

// Marks the rows of the last fill only, so candidates hidden by the search keep their state.
// Nothing is redrawn here; the caller refills.
void CQDGridCtrl::MarkAllRows()
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (!m_chapterRows[row])
            for (StDispQDCandidate* c : m_rows[row]) c->mark = 1;
}

void CQDGridCtrl::ColourItemRows()
{
    // front() relies on an item row having exactly one candidate, as Fill gives it.
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (!m_chapterRows[row]) SetRowColor(static_cast<int>(row), m_rows[row].front()->mark ? kChosen : kNotChosen);
}

// Returns a copy of the pointers, so the caller can go on using it while the grid is rebuilt. A
// row number out of range gives an empty vector.
std::vector<StDispQDCandidate*> CQDGridCtrl::RowCandidates(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)]
                                                             : std::vector<StDispQDCandidate*>();
}

bool CQDGridCtrl::IsChapterRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_chapterRows.size()) && m_chapterRows[static_cast<size_t>(row)];
}

// ---- CMySearchBox ----

CMySearchBox::CMySearchBox(int id) : uikit::SearchEdit(id, IDC_CLEAR, WM_SEARCH_CLEARED) { SetFont(L"宋体", 13); }

bool CMySearchBox::CreateClearButton(const uikit::Rect& boxRect)
{
    // The base's name must be spelled out: this class's one-argument method hides the base's
    // method of the same name.
    return uikit::SearchEdit::CreateClearButton(boxRect, uikit::LoadBitmapPicture(IDB_CLEAR, 0xFFFFFF),
                                                uikit::LoadBitmapPicture(IDB_CLEAR_HOT, 0xFFFFFF));
}

// ---- CDispatchQDDlg ----

CDispatchQDDlg::CDispatchQDDlg(KVXWorkOrders::IDispatchCondition* condition, const StDimFilter& filter)
    : uikit::Dialog(kTemplateId, L"清单选择"), m_condition(condition), m_filter(filter)
{
    SetInitialSize(kItemChoiceSize);
    SetResizable(false);  // the template's dialog frame
    m_candidateBox = std::make_unique<uikit::GroupBox>(0, L"选择列表");
    m_chosenBox = std::make_unique<uikit::GroupBox>(0, L"已选列表");
    m_chapters = std::make_unique<uikit::CheckBox>(IDC_CHAPTERS, L"显示分部");
    m_search = std::make_unique<CMySearchBox>(IDC_SEARCH);
    m_find = std::make_unique<uikit::Button>(IDC_FIND, L"搜索");
    m_grid = std::make_unique<CQDGridCtrl>(15027);
    // The grid keeps the address of the dialog's vector, so candidates loaded later are seen
    // without another call. The vector is declared before the grid and outlives it.
    m_grid->SetCandidates(&m_candidates);
    m_grid->SetSingleSel(false);  // ">" takes every selected item row
    m_list = std::make_unique<uikit::ListCtrl>(IDC_LIST);
    m_add = std::make_unique<uikit::Button>(IDC_ADD, L">");
    m_remove = std::make_unique<uikit::Button>(IDC_REMOVE, L"<");
    m_addAll = std::make_unique<uikit::Button>(IDC_ADDALL, L">>");
    m_removeAll = std::make_unique<uikit::Button>(IDC_REMOVEALL, L"<<");
    m_ok = std::make_unique<uikit::Button>(15018, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    // Each group box is made before the controls it frames.
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{
             m_candidateBox.get(), m_search.get(), m_find.get(), m_chapters.get(), m_grid.get(), m_add.get(),
             m_remove.get(), m_addAll.get(), m_removeAll.get(), m_chosenBox.get(), m_list.get(), m_ok.get(),
             m_cancel.get()})
        w->Create(this);
    const uikit::Fit move{0, false, kMoveButtonSize};
    SetLayout(uikit::Line::Down(kAboveBillButtons)
                  .Add(uikit::Line::Across(kMoveButtonGap)
                           .Add(uikit::Line::Down()
                                    .Add(uikit::Line::Across()
                                             .Add(*m_search, {1, false, {0, kBillFieldHeight}})
                                             .Add(*m_find, {0, false, kFindSize})
                                             .Add(*m_chapters, {0, false, kChaptersSize}),
                                         {0, true})
                                    .Add(*m_grid, {1, true})
                                    .InGroup(*m_candidateBox),
                                {1, true})
                           .Add(uikit::Line::Down(kMoveButtonGap)
                                    .AddSpace(kMoveButtonsDown)
                                    .Add(*m_add, move)
                                    .Add(*m_remove, move)
                                    .Add(*m_addAll, move)
                                    .Add(*m_removeAll, move))
                           .Add(uikit::Line::Down().Add(*m_list, {1, true, kChosenListSize}).InGroup(*m_chosenBox),
                                {0, true}),
                       {1, true})
                  .Add(BillButtons(*m_ok, *m_cancel), {0, true}));
    m_search->CreateClearButton(uikit::Rect{0, 0, kFindSize.cx, kBillFieldHeight});
    // The clear button (or the text deleted) ended the search: every candidate again.
    SetMessageHandler(CMySearchBox::WM_SEARCH_CLEARED, [this](uintptr_t, intptr_t) {
        ApplySearch();
        return intptr_t{1};
    });
    m_grid->SetReadOnly(true);
    m_grid->SetWholeRowSel(true);
    m_list->InsertColumn(0, L"", uikit::LVCFMT_CENTER, 100);
    SetCommandHandler(IDC_ADD, [this](int) { ChooseFromGrid(); });
    // Ticking the box also applies whatever text is typed at that moment, while ShowChapters keeps
    // the text of the last search.
    SetCommandHandler(IDC_CHAPTERS, [this](int) { ApplySearch(); });
    SetCommandHandler(IDC_REMOVE, [this](int) {
        // Each entry of the chosen list stands for its own candidate.
        std::vector<int> rows;
        m_list->GetSelectedIndexes(rows);
        if (rows.empty()) return;
        // Only marks change in the loop; the list itself is rebuilt afterwards by Refill, so the
        // collected indexes stay right throughout.
        for (auto r = rows.rbegin(); r != rows.rend(); ++r)
            if (auto* c = reinterpret_cast<StDispQDCandidate*>(m_list->GetItemData(*r))) c->mark = 0;
        Refill();
    });
    SetCommandHandler(IDC_ADDALL, [this](int) {
        m_grid->MarkAllRows();
        Refill();
    });
    SetCommandHandler(IDC_REMOVEALL, [this](int) {
        // Goes through all candidates, including those the search hides; ">>" in contrast reaches
        // only the rows shown.
        for (StDispQDCandidate* c : m_candidates) c->mark = 0;
        Refill();
    });
    // This dialog's 确定 has the id 15018 and not IDOK, so it is tied to OnOK by hand.
    SetCommandHandler(15018, [this](int) { OnOK(); });
    // A double click on a row (the kit's notice, or the grid's for a chapter row) toggles the current row.
    SetMessageHandler(uikit::WM_GRID_ITEM_DBLCLICK, [this](uintptr_t, intptr_t) {
        if (const uikit::GridRow* current = m_grid->GetCurSel()) ToggleRow(current->GetRowId());
        return intptr_t{0};
    });
    SetCommandHandler(IDC_FIND, [this](int) { ApplySearch(); });
    // Enter searches from the search box only; it never closes the dialog.
    SetKeyFilter([this](unsigned vk) {
        if (vk != uikit::VK_RETURN) return false;
        if (uikit::Window::GetFocus() == m_search.get()) ApplySearch();
        return true;
    });
}

CDispatchQDDlg::~CDispatchQDDlg()
{
    // The candidates filled in by GetQDCandidates belong to the dialog; the grid's rows and the
    // list's entries merely point at them.
    for (StDispQDCandidate* c : m_candidates) delete c;
}

// Affects the next opening only: the marks of a dialog already open stay as they are.
void CDispatchQDDlg::ForgetRememberedChoice() { RememberedChoice().clear(); }

bool CDispatchQDDlg::OnInitDialog()
{
    // A repeated opening frees the earlier candidates before it loads new ones. ApplySearch has to
    // follow below, since until then the grid and list may still hold pointers to the freed ones.
    for (StDispQDCandidate* c : m_candidates) delete c;
    m_candidates.clear();
    if (m_condition) m_condition->GetQDCandidates(m_filter, m_candidates);
    // The memory is by code, so every candidate with a remembered code starts chosen, and a
    // remembered code not among these candidates has no effect.
    for (StDispQDCandidate* c : m_candidates) c->mark = RememberedChoice().count(c->code) ? 1 : 0;
    ApplySearch();
    return true;
}

void CDispatchQDDlg::ApplySearch()
{
    // Takes over the typed text once; later refills use this copy, so moving items does not start
    // a search with half-typed text.
    m_searchText = m_search->GetWindowText();
    // The clear button shows exactly while a search text applies.
    m_search->SetSearchShown(!m_searchText.IsEmpty());
    Refill();
}

void CDispatchQDDlg::ShowChapters(bool on)
{
    m_chapters->SetCheck(on);
    Refill();
}

// Only sets marks and never clears one, so using it on chosen rows changes nothing. The kind of
// the current row decides what is taken.
void CDispatchQDDlg::ChooseFromGrid()
{
    const uikit::GridRow* current = m_grid->GetCurSel();
    if (!current) return;
    const int row = current->GetRowId();
    if (m_grid->IsChapterRow(row)) {
        // These are the candidates the last fill put under the row; any of the chapter that the
        // search hides stay as they were.
        for (StDispQDCandidate* c : m_grid->RowCandidates(row)) c->mark = 1;
    } else {
        for (const uikit::GridRow* selected : m_grid->GetSelectedRows())
            if (!m_grid->IsChapterRow(selected->GetRowId()))
                for (StDispQDCandidate* c : m_grid->RowCandidates(selected->GetRowId())) c->mark = 1;
    }
    Refill();
}

void CDispatchQDDlg::ToggleRow(int row)
{
    const std::vector<StDispQDCandidate*> candidates = m_grid->RowCandidates(row);
    if (candidates.empty()) return;
    // The first candidate decides for all: marks 1, 0, 0 all become 0, while 0, 1, 1 all become 1.
    const bool chosen = candidates.front()->mark == 0;
    for (StDispQDCandidate* c : candidates) c->mark = chosen ? 1 : 0;
    m_grid->ColourItemRows();
    m_grid->ClearSelection();  // redraws the grid
    RefillList();
}

void CDispatchQDDlg::Refill()
{
    m_grid->Fill(m_chapters->GetCheck(), m_searchText);
    RefillList();
}

// Lists every marked candidate, also those the search hides from the grid, so the list shows the
// whole choice whatever is filtered.
void CDispatchQDDlg::RefillList()
{
    // One entry per chosen candidate (two candidates of one code give two entries; OK takes the code once).
    m_list->DeleteAllItems();
    for (StDispQDCandidate* c : m_candidates)
        if (c->mark) {
            const int entry = m_list->InsertItem(m_list->GetItemCount(), c->code);
            m_list->SetItemData(entry, reinterpret_cast<uintptr_t>(c));
        }
}

// Sets the state of every candidate with the code, shown or not. A code that none has only causes
// a refill.
void CDispatchQDDlg::Choose(const CString& code, bool chosen)
{
    for (StDispQDCandidate* c : m_candidates)
        if (c->code == code) c->mark = chosen ? 1 : 0;
    Refill();
}

void CDispatchQDDlg::OnOK()
{
    // The remembered choice is built anew on each OK, so an OK with nothing marked leaves it empty
    // while the dialog stays open. Cancelling does not touch it.
    RememberedChoice().clear();
    m_codes.clear();
    for (const StDispQDCandidate* c : m_candidates) {
        // Takes each code once, in the candidates' order: marked X, Y, X gives X, Y.
        if (!c->mark || std::find(m_codes.begin(), m_codes.end(), c->code) != m_codes.end()) continue;
        m_codes.push_back(c->code);
        RememberedChoice().insert(c->code);
    }
    if (m_codes.empty()) {
        uikit::MessageBox(L"请选择清单后再点击确定按钮！", L"提示", uikit::MB_OK);
        return;
    }
    EndDialog(uikit::IDOK);
}

// ---- CNewListDlg ----

CNewListDlg::CNewListDlg(std::function<void()> logUse)
    : uikit::Dialog(kTemplateId, L"新建派工单"), m_logUse(std::move(logUse))
{
    SetInitialSize(kNewBillSize);
    SetResizable(false);  // the template's dialog frame
    for (const wchar_t* label : {L"选择班组：", L"选择任务：", L"选择清单：", L"备注："})
        m_labels.push_back(std::make_unique<uikit::StaticText>(0, label));
    // The four labels above are used by position in the rows below, so their order in the list
    // matters.
    m_teamBox = std::make_unique<uikit::ComboBox>(IDC_TEAM);
    m_taskEdit = std::make_unique<uikit::Edit>(IDC_TASKTEXT);
    // Both texts are filled by the choosing buttons alone; typed changes would not reach m_filter
    // or m_codes.
    m_taskEdit->SetReadOnly(true);
    m_codesEdit = std::make_unique<uikit::Edit>(IDC_CODES);
    m_codesEdit->SetReadOnly(true);
    m_remark = std::make_unique<uikit::Edit>(IDC_REMARK);
    m_tasks = std::make_unique<uikit::Button>(IDC_TASKS, L">>");
    m_items = std::make_unique<uikit::Button>(IDC_ITEMS, L"...");
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{
             m_labels[0].get(), m_teamBox.get(), m_labels[1].get(), m_taskEdit.get(), m_tasks.get(), m_labels[2].get(),
             m_codesEdit.get(), m_items.get(), m_labels[3].get(), m_remark.get(), m_ok.get(), m_cancel.get()})
        w->Create(this);
    const uikit::Fit label{0, false, kBillLabelSize};
    const uikit::Fit field{1, false, {0, kBillFieldHeight}};
    const uikit::Fit chosen{1, false, {kChosenFieldWidth, kBillFieldHeight}};
    const uikit::Fit choose{0, false, kChooseSize};
    const auto row = [&](uikit::Window& name, uikit::Window& value, const uikit::Fit& fit) {
        return uikit::Line::Across(0).Add(name, label).Add(value, fit);
    };
    SetLayout(uikit::Line::Down(kBillRowGap)
                  .Add(row(*m_labels[0], *m_teamBox, field), {0, true})
                  .Add(row(*m_labels[1], *m_taskEdit, chosen).AddSpace(kBesideField).Add(*m_tasks, choose), {0, true})
                  .Add(row(*m_labels[2], *m_codesEdit, chosen).AddSpace(kBesideField).Add(*m_items, choose), {0, true})
                  .Add(row(*m_labels[3], *m_remark, field), {0, true})
                  .AddStretch()
                  .Add(BillButtons(*m_ok, *m_cancel), {0, true})
                  .Margin(kBillEdge));
    SetCommandHandler(IDC_TASKS, [this](int) { ChooseTasks(); });
    SetCommandHandler(IDC_ITEMS, [this](int) { ChooseItems(); });
    m_teamBox->SetDropDownHandler([this] {
        if (m_logUse) m_logUse();
    });
}

CNewListDlg::~CNewListDlg() = default;

bool CNewListDlg::OnInitDialog()
{
    std::vector<CString> names;
    // Without a condition, or when the names cannot be had, the box is left as it is and a name
    // given by SetTeamName still stands.
    if (m_condition && m_condition->GetTeamNames(names)) {
        m_teamBox->ResetContent();
        // -1 selects nothing; it remains when the preset team is not among the names.
        int selected = -1;
        for (size_t i = 0; i < names.size(); ++i) {
            m_teamBox->InsertString(static_cast<int>(i), names[i]);
            if (names[i] == m_team) selected = static_cast<int>(i);
        }
        m_teamBox->SetCurSel(selected);
    }
    return true;
}

// Opens the popup with the state of the last accepted choice, near the top right of this dialog.
// Cancelling it keeps tasks and codes as they were.
void CNewListDlg::ChooseTasks()
{
    if (m_logUse) m_logUse();
    const uikit::Rect client = GetWindowRect();
    CTreeSelDlg tasks(m_condition ? m_condition->GetProjId() : 0, uikit::Point{client.right - 20, client.top + 62},
                      m_state);
    if (tasks.DoModal() != uikit::IDOK) return;
    // The getters return references into the local popup, so everything is copied into members
    // before it goes out of scope.
    m_filter = tasks.Filter();
    m_taskText = tasks.TaskText();
    m_state = tasks.State();
    m_taskEdit->SetWindowText(m_taskText);
    // Items chosen for earlier tasks are dropped.
    m_codes.clear();
    m_codesEdit->SetWindowText(L"");
}

void CNewListDlg::ChooseItems()
{
    if (m_logUse) m_logUse();
    // The filter values come from the task choice, so an empty list means there is nothing to look
    // up candidates by.
    if (m_filter.values.empty()) {
        uikit::MessageBox(L"请先选择任务再选择清单！", L"", uikit::MB_OK);
    } else {
        CDispatchQDDlg items(m_condition, m_filter);
        // The codes are replaced only on OK; after a cancel the earlier ones stay and are shown
        // again.
        if (items.DoModal() == uikit::IDOK) m_codes = items.Codes();
    }
    CString text;
    // Each code is followed by ";", so 01 and 02 show as "01;02;". The text is for display and for
    // the check in OnOK; GetResult hands out m_codes.
    for (const CString& code : m_codes) text += code + L";";
    m_codesEdit->SetWindowText(text);
}

// Checks team, tasks and items in that order and stops at the first one missing, with the dialog
// left open. The remark may stay empty.
void CNewListDlg::OnOK()
{
    // With no selection the name from SetTeamName is kept, and the warning comes only when that is
    // empty too.
    if (m_teamBox->GetCurSel() >= 0) m_team = m_teamBox->GetLBText(m_teamBox->GetCurSel());
    if (m_team.IsEmpty()) {
        Warn(L"请选择班组！");
        return;
    }
    m_taskText = m_taskEdit->GetWindowText();
    if (m_taskText.IsEmpty()) {
        Warn(L"请选择任务！");
        return;
    }
    if (m_codesEdit->GetWindowText().IsEmpty()) {
        Warn(L"请选择清单！");
        return;
    }
    m_remarkText = m_remark->GetWindowText();
    EndDialog(uikit::IDOK);
}

// Meant to be read after OK, as the remark is taken from its field only there. The outputs are
// overwritten, not added to, and the filters are always exactly one.
void CNewListDlg::GetResult(std::vector<StDimFilter>& filters, std::vector<CString>& codes, CString& team,
                            CString& remark, CString& taskText) const
{
    filters = {m_filter};
    codes = m_codes;
    team = m_team;
    remark = m_remarkText;
    taskText = m_taskText;
}

}  // namespace WorkOrders
