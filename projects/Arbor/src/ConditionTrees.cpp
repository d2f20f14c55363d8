/*
 * Gives the condition popups their common steps: placing the trees, filling them from node trees,
 * setting the first checks and judging the result. FillConditionTree inserts the items before it
 * touches any check, because both restoring and root checking work on existing items. CheckTrees
 * later works on the root states that RootCheckState reads.
 */
#include "ConditionTrees.h"

#include <algorithm>

#include "uikit/Bitmaps.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace popups {

// Turns the absolute design places into gaps between neighbours. Each gap is the next start minus
// the previous end, so trees at 6 to 96 and 106 to 196 dialog units stay about 10 units apart.
void LayOutColumns(Dialog& dialog, const std::vector<Column>& columns)
{
    const auto pixels = [](const Rect& du) { return DialogUnitsToPixels(du.left, du.top, du.Width(), du.Height()); };
    // Places that touch or overlap give a gap of zero or less, and no space is added for them.
    const auto space = [](Line& line, int pixels) {
        if (pixels > 0) line.AddSpace(pixels);
    };
    Line across = Line::Across(0);
    int right = Dialog::kLineEdge;  // where the line's items end so far
    for (const Column& column : columns) {
        const Rect tree = pixels(column.treePlace);
        Line down = Line::Down(0);
        int bottom = Dialog::kLineEdge;  // where the column's items end so far
        if (column.label) {
            const Rect label = pixels(column.labelPlace);
            column.label->SetWindowText(column.text);
            column.label->Create(&dialog);
            space(down, label.top - bottom);
            down.Add(*column.label, {0, false, Size{label.Width(), label.Height()}});
            bottom = label.bottom;
        }
        // The tree's whole current style is removed and replaced, before Create makes the window
        // with it.
        column.tree->ModifyStyle(column.tree->GetStyle(), kCondTreeStyle);
        column.tree->SetDlgCtrlID(column.id);
        column.tree->Create(&dialog);
        space(down, tree.top - bottom);
        down.Add(*column.tree, {1, true, Size{tree.Width(), tree.Height()}});
        space(across, tree.left - right);
        across.Add(down, {0, true});
        right = tree.right;
    }
    dialog.SetLayout(across);
}

void AttachStateImages(ImageList& images, const std::vector<TreeCtrl*>& trees)
{
    images.SetImageSize(Size{14, 16});
    LoadBitmap(images, 40009, 0xFFFFFF);
    for (TreeCtrl* tree : trees) tree->SetImageList(&images, TVSIL_STATE);
}

namespace {

// Recurses once per level, and TVI_LAST keeps siblings in iterator order. The item holds a bare
// pointer to the node, so the node tree must live as long as the items are used.
void InsertComponent(TreeCtrl& tree, TavrelQX_Tree::INodeComponent& component, HTREEITEM parent, NodeFilter accepts)
{
    TavrelQX_Tree::BaseNode* node = component.GetNode();
    if (!node || !accepts(node)) return;
    HTREEITEM item = tree.InsertItem(node->strName, parent, TVI_LAST);
    tree.SetItemData(item, reinterpret_cast<uintptr_t>(node));
    auto children = component.CreateIterator();
    while (children && children->HasNext()) {
        auto child = children->Next();
        if (child) InsertComponent(tree, *child, item, accepts);
    }
}

}  // namespace

void InsertNodeTree(TreeCtrl& tree, const TavrelQX_Tree::NodeTree& top, NodeFilter accepts)
{
    if (top) InsertComponent(tree, *top, TVI_ROOT, accepts);
}

void FillConditionTree(CMutiTreeCtrl& tree, const TavrelQX_Tree::NodeTree& nodes, NodeFilter accepts, int overall,
                       const LoadSaved& loadSaved)
{
    InsertNodeTree(tree, nodes, accepts);
    HTREEITEM root = tree.GetRootItem();
    // An empty tree ends here, so loadSaved isn't called for it.
    if (!root) return;
    ExpandOnce(tree, root);
    if (overall == 2) {
        std::vector<TreeKeyState> saved;
        // When nothing could be loaded, the items keep the checks they got on insertion.
        if (loadSaved(saved)) treestates::RestoreKeyStates(saved, tree);
    } else {
        SetRootCheck(tree, overall);
    }
}

int RootCheckState(const TreeCtrl& tree)
{
    HTREEITEM root = tree.GetRootItem();
    // Because an empty tree counts as unchecked, CheckTrees refuses it next to a tree with any
    // check.
    return root ? tree.GetStateImageIndex(root) : 1;
}

void ExpandOnce(TreeCtrl& tree, HTREEITEM item)
{
    if (!(tree.GetItemState(item, TVIS_EXPANDED))) tree.Expand(item, TVE_EXPAND);
}

void SetRootCheck(CCheckTree& tree, int index)
{
    if (HTREEITEM root = tree.GetRootItem())
        tree.SetCheckState(root, IndexToStateImageMask(index), TVIS_STATEIMAGEMASK, true);
}

// Every root needs a message at the same index. States {3, 1, 2} show messages[1] and return false
// with overall untouched; {3, 2, 3} set overall to 2. An empty state list counts as all checked.
bool CheckTrees(const std::vector<int>& rootStates, const std::vector<const wchar_t*>& messages, int& overall)
{
    auto all = [&](int state) {
        return std::all_of(rootStates.begin(), rootStates.end(), [&](int s) { return s == state; });
    };
    if (all(3)) {
        overall = 3;
        return true;
    }
    // Choosing nothing at all is valid, so this must come before the loop, which would refuse it
    // at the first tree.
    if (all(1)) {
        overall = 1;
        return true;
    }
    for (size_t i = 0; i < rootStates.size() && i < messages.size(); ++i) {
        if (rootStates[i] == 1) {
            MessageBox(messages[i], L"提示", MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    overall = 2;
    return true;
}

}  // namespace popups
