#pragma once

#include <functional>
#include <vector>

#include "Reservoir/IProjTreeData.h"
#include "TreeStates.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// What the condition popups share: their check trees laid out at the design's places, filled from
// the data layer's structure trees, and the check of the roots' states when a popup closes.
namespace popups {

// Buttons, lines, lines at root, check boxes, selection always shown, no tooltips.
constexpr unsigned kCondTreeStyle = 0x1A7;

// One column of a condition popup: its tree with its id, and the label over it (none: the tree alone),
// each at the design's place in dialog units.
struct Column {
    uikit::TreeCtrl* tree;
    int id;
    uikit::Rect treePlace;
    uikit::StaticText* label = nullptr;
    const wchar_t* text = nullptr;
    uikit::Rect labelPlace{};
};
// Makes the columns' trees and labels children of the dialog and lays them out side by side from their
// contents: the design's places are floors, its gaps kept, so a longer label or a tree's longer names grow
// the column and the popup instead of being cut.
void LayOutColumns(uikit::Dialog& dialog, const std::vector<Column>& columns);
// The state image list of the condition trees (bitmap 40009, 14-pixel images, white transparent),
// given to each tree.
void AttachStateImages(uikit::ImageList& images, const std::vector<uikit::TreeCtrl*>& trees);

// Inserts the node tree depth first: each component whose node the filter accepts becomes an item
// (its name the text, its node the data) under its parent's item; a node the filter refuses ends
// its branch. An empty node tree inserts nothing.
using NodeFilter = bool (*)(TavrelQX_Tree::BaseNode* node);
void InsertNodeTree(uikit::TreeCtrl& tree, const TavrelQX_Tree::NodeTree& top, NodeFilter accepts);
template <typename Node>
bool IsNode(TavrelQX_Tree::BaseNode* node)
{
    return dynamic_cast<Node*>(node) != nullptr;
}

// Fills a condition tree from its node tree and expands the root. With the overall state 2 the saved
// key list, when there is one, is put back; any other state goes to the whole tree.
using LoadSaved = std::function<bool(std::vector<TreeKeyState>& list)>;
void FillConditionTree(CMutiTreeCtrl& tree, const TavrelQX_Tree::NodeTree& nodes, NodeFilter accepts, int overall,
                       const LoadSaved& loadSaved);

// The check index of the tree's first root item; 1 when the tree is empty.
int RootCheckState(const uikit::TreeCtrl& tree);
// Expands the item unless it is expanded already.
void ExpandOnce(uikit::TreeCtrl& tree, uikit::HTREEITEM item);
// Gives the first root item and everything below it the check index (its ancestors follow).
void SetRootCheck(CCheckTree& tree, int index);

// The check states of a popup's root items, one per tree in the order of the messages: all checked
// gives 3, all unchecked 1; otherwise the message of the first unchecked tree is shown (caption
// "提示", warning icon) and the choice is refused (false), or, none unchecked, the state is 2.
bool CheckTrees(const std::vector<int>& rootStates, const std::vector<const wchar_t*>& messages, int& overall);

}  // namespace popups
