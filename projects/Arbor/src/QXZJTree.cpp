/*
 * Fills the cost tree, reads back which cost units are checked, and answers clicks on its items.
 * Each inserted item carries its node as item data, and the later steps get from an item back to
 * its id, type and name that way. A click first brings the picture button in line with the
 * selection and then, for flag 0, opens the popup that suits the node's type. Both collecting
 * methods walk from the root, pass over unchecked branches and stop at cost units.
 */
#include "QXZJTree.h"

#include <algorithm>

#include "DeptChoseDlg.h"
#include "DisplayBridge/DisplayBridge.h"
#include "ZJSubTreeDlgAZ.h"
#include "ZJSubTreeDlgGJ.h"
#include "ZJSubTreeDlgTJ.h"
#include "uikit/ListCtrl.h"

using namespace uikit;
using TavrelQX_Tree::NodeInfo;

namespace {

constexpr int kCostUnit = 18;
constexpr int kPart = 43;

}  // namespace

CQXZJTree::CQXZJTree() = default;
CQXZJTree::~CQXZJTree() = default;

void CQXZJTree::DropWidget()
{
    // The picture is created as a child of the widget, so it goes before the base class replaces
    // the widget. The flag is cleared with it, and the next cost unit that has a model makes a new
    // picture in the new widget.
    m_pic.reset();
    m_picShown = false;
    CQXTreeBase::DropWidget();
}

bool CQXZJTree::Create(TabWindow& tabWnd, ImageList& images, ImageList& stateImages)
{
    if (!CreateTree(tabWnd, images, stateImages, 1, L"造价")) return false;
    // The tab captions of both trees are written in the cost tree's face.
    tabWnd.SetFont(L"微软雅黑", 13, 400, false, 134);
    return true;
}

int CQXZJTree::ImageOf(const NodeInfo& node)
{
    switch (node.nType) {
    case 1:
    case 2: return 1;
    case 3: return 0;
    case 16: return 8;
    case 17: return 9;
    case kCostUnit: return 10;
    case kPart:
        // Parts share one type, so only the name tells their images apart. An unknown part name
        // gets image 0, while an unknown type gets 15.
        if (node.strName == L"土建") return 18;
        if (node.strName == L"钢筋") return 21;
        if (node.strName == L"安装") return 19;
        if (node.strName == L"其他") return 15;
        return 0;
    default: return 15;
    }
}

HTREEITEM CQXZJTree::InsertNode(NodeInfo* node, HTREEITEM parent)
{
    const int image = ImageOf(*node);
    HTREEITEM item = m_tree->InsertItem(node->strName, image, image, parent, TVI_LAST);
    // The item keeps a pointer, not a copy, so the node must outlive the item. The cast to
    // BaseNode comes before the cast to an integer, so whoever reads the data back must go through
    // BaseNode too.
    m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(static_cast<TavrelQX_Tree::BaseNode*>(node)));
    return item;
}

void CQXZJTree::GetCheckedCostNodes(std::vector<StCostNode>& out)
{
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        const NodeInfo* node = GetNode(item);
        // An item without a node is stepped through, so its children are still visited.
        if (!node) return true;
        const bool unchecked = m_tree->GetCheckIndex(item) == 1;
        if (node->nType == kCostUnit) {
            if (!unchecked) out.push_back(StCostNode{node->strId, node->strExtra});
            return false;
        }
        // An unchecked item ends the walk on its branch; state 2 or 3 lets it go on down.
        return !unchecked;
    });
}

void CQXZJTree::GetCheckedCostModels(std::vector<ZJUnitProjSel>& out)
{
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        const NodeInfo* node = GetNode(item);
        if (!node) return true;
        const int state = m_tree->GetCheckIndex(item);
        if (node->nType != kCostUnit) return state != 1;
        if (state == 1) return false;
        ZJUnitProjSel sel{node->strId, state, {}};
        for (HTREEITEM c = m_tree->GetChildItem(item); c; c = m_tree->GetNextSiblingItem(c)) {
            const NodeInfo* part = GetNode(c);
            const int partState = m_tree->GetCheckIndex(c);
            if (part && part->nType == kPart && partState != 1) sel.parts.emplace_back(part->strName, partState);
        }
        out.push_back(std::move(sel));
        return false;
    });
}

void CQXZJTree::OnItemResponse(int flag)
{
    HTREEITEM item = m_tree->GetSelectedItem();
    // This runs before the flag test, so the picture follows the selection whatever the flag; with
    // no item selected it is hidden.
    UpdatePicture(item);
    if (flag != 0 || !item) return;
    OpenItemPopup(item, PopupPosition(item));
}

void CQXZJTree::UpdatePicture(HTREEITEM item)
{
    const NodeInfo* node = item ? GetNode(item) : nullptr;
    if (!node || node->nType != kCostUnit) {
        HidePicture();
        return;
    }
    displaybridge::IDisplayBridge* display = displaybridge::GetDisplayBridge();
    const bool hasModel = !node->strId.IsEmpty() && display && display->HasModel(node->strId);
    if (!hasModel) {
        HidePicture();
        return;
    }
    if (!m_pic) {
        m_pic = std::make_unique<CHoopsPicDlg>();
        m_pic->Create(m_tree.get());
    }
    m_pic->SetFileKey(node->strId);
    m_pic->SetDisplayName(node->strName);
    Rect text;
    m_tree->GetItemRect(item, text, true);
    // The button sits 2 to the right of the text unless that would cross the widget's right edge.
    // With a client width of 300, a button 40 wide and text ending at 280, x is min(282, 260) =
    // 260.
    const int x = std::min(text.right + 2, m_tree->GetClientSize().cx - m_pic->GetWindowRect().Width());
    m_pic->MoveTo(Point{x, text.top});
    m_pic->ShowWindow(true);
    m_picShown = true;
    m_tree->UpdateWindow();
}

void CQXZJTree::HidePicture()
{
    if (m_pic && m_picShown) m_pic->ShowWindow(false);
    m_picShown = false;
}

void CQXZJTree::OpenItemPopup(HTREEITEM item, Point position)
{
    const NodeInfo* node = GetNode(item);
    if (!node) return;
    if (node->nType == 3) {
        if (!m_data) return;
        std::vector<ProjectRecord*> records;
        m_data->GetUnitProjsByOrg(ToId(node->strId), records);
        auto popup = std::make_shared<CDeptChoseDlg>();
        popup->SetRecords(records);
        OpenPopup(popup, item, position);
        return;
    }
    if (node->nType != kPart) return;
    std::shared_ptr<CZJSubTreeDlg> popup;
    if (node->strName == L"土建") popup = std::make_shared<CZJSubTreeDlg_TJ>();
    else if (node->strName == L"钢筋") popup = std::make_shared<CZJSubTreeDlg_GJ>();
    else if (node->strName == L"安装") popup = std::make_shared<CZJSubTreeDlg_AZ>();
    else return;
    popup->SetUnitProjKey(node->strOwner);
    popup->SetOverallState(m_tree->GetCheckIndex(item));
    OpenPopup(popup, item, position);
}
