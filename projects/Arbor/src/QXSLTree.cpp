/*
 * Builds the quantity tab and turns its checks and clicks into lists, commands and popups. Each
 * item points to its node, and check index 1 means unchecked, 2 partly checked and 3 checked; a
 * walk's callback returns false to skip what lies below an item. A click on a model reaches
 * OnItemResponse, which fetches the structure trees for its kind and opens the matching condition
 * popup. ReloadProject swaps the items below one project and puts the old checks back by node key.
 */
#include "QXSLTree.h"

#include <map>
#include <set>

#include "AZTreeDlg.h"
#include "AddinHost/AddinHost.h"
#include "GJTreeDlg.h"
#include "TJTreeDlg.h"
#include "uikit/ListCtrl.h"
#include "uikit/Prompter.h"

using namespace uikit;
using TavrelQX_Tree::NodeInfo;

namespace {

constexpr int kModel = 8;
constexpr int kUnitProject = 7;
constexpr int kProject = 3;

}  // namespace

bool CQXSLTree::Create(TabWindow& tabWnd, ImageList& images, ImageList& stateImages)
{
    if (!CreateTree(tabWnd, images, stateImages, 2, L"工程量")) return false;
    // The link icons name the command they run, and say so when no module offers it (the click then
    // runs nothing).
    m_tree->SetLinkTips([](unsigned bit) {
        const bool plan = bit == NodeInfo::kFlagHasPlan;
        const CString caption = plan ? L"进度计划" : L"驾驶舱";
        KVX_AUTHMNG::IUIAddinMng* host = GetUIAddinMng();
        // Without a host the command counts as not installed, so the tip still has a text.
        const bool installed = host && host->FindModuleByCommand(plan ? L"01008001" : L"01005001");
        return installed ? caption : caption + L"尚未安装，暂不能使用。";
    });
    tabWnd.SetTabStyle(2);
    return true;
}

// Returns an index into the image list the panel fills, so the numbers must follow the order of
// its bitmaps. A unit project is told apart by its kind text, and an unknown kind or type falls
// back to 15.
int CQXSLTree::ImageOf(const NodeInfo& node)
{
    switch (node.nType) {
    case 1:
    case 2: return 1;
    case kProject: return 0;
    case 5: return 8;
    case 6: return 9;
    case kUnitProject:
        if (node.strExtra == L"造价工程") return 17;
        if (node.strExtra == L"土建预算") return 18;
        if (node.strExtra == L"钢筋预算") return 21;
        if (node.strExtra == L"安装预算") return 19;
        return 15;
    case kModel: return 22;
    default: return 15;
    }
}

CString CQXSLTree::TextOf(const NodeInfo& node)
{
    // Bid sections and single items show their code after the name (drawn grey by the widget).
    if ((node.nType == 5 || node.nType == 6) && !node.strOwner.IsEmpty())
        return node.strName + L"(" + node.strOwner + L")";
    return node.strName;
}

HTREEITEM CQXSLTree::InsertNode(NodeInfo* node, HTREEITEM parent)
{
    const int image = ImageOf(*node);
    HTREEITEM item = m_tree->InsertItem(TextOf(*node), image, image, parent, TVI_LAST);
    // The cast to BaseNode comes before the cast to an integer because the two addresses can
    // differ, and the integer no longer knows its type. Whoever reads it back must read a
    // BaseNode. The item does not own the node.
    m_tree->SetItemData(item, reinterpret_cast<uintptr_t>(static_cast<TavrelQX_Tree::BaseNode*>(node)));
    return item;
}

bool CQXSLTree::RemoveModels(const std::vector<StRemoveModel>& models)
{
    std::set<int> ids;
    for (const StRemoveModel& m : models) {
        // Entries with another flag are skipped, and the set drops repeated ids.
        if (m.flag == 1) ids.insert(m.modelId);
    }
    if (ids.empty()) return true;
    // Collected first and deleted afterwards, since deleting an item during the walk would pull it
    // from under the walk.
    std::vector<HTREEITEM> found;
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        const NodeInfo* node = GetNode(item);
        if (node && node->nType == kModel && ids.count(ToId(node->strId))) found.push_back(item);
        return true;
    });
    for (HTREEITEM item : found) {
        HTREEITEM parent = m_tree->GetParentItem(item);
        m_tree->DeleteItem(item);
        // A parent goes with its last child: with models 11 and 12 below a unit project, removing
        // 11 keeps the unit and removing 12 as well deletes it. This reaches one level up, so a
        // single item left empty stays.
        if (parent && !m_tree->ItemHasChildren(parent)) m_tree->DeleteItem(parent);
    }
    return true;
}

void CQXSLTree::ReloadProject(const StProjItem& project)
{
    struct Kept {
        int state;
        bool expanded;
    };
    std::map<CString, Kept> kept;
    for (HTREEITEM c = m_tree->GetChildItem(project.item); c; c = m_tree->GetNextSiblingItem(c)) {
        Walk(c, [&](HTREEITEM item) {
            if (const NodeInfo* node = GetNode(item)) {
                // An item with children is noted as unchecked, because its own mark is not put
                // back while it has children. Should it return as a leaf, it starts unchecked.
                const int state = m_tree->ItemHasChildren(item) ? 1 : m_tree->GetCheckIndex(item);
                kept[node->strKey] = Kept{state, m_tree->GetItemState(item, TVIS_EXPANDED) != 0};
            }
            return true;
        });
    }
    // The old items go before the fetch, so without data or a tree the project is left with no
    // children. The kept map holds copies and survives this.
    m_tree->DeleteChildren(project.item);
    if (!m_data) return;
    TavrelQX_Tree::NodeTree tree = m_data->GetOrgTreeById(2, project.id);
    if (!tree) return;
    InsertChildren(tree, project.item);
    for (HTREEITEM c = m_tree->GetChildItem(project.item); c; c = m_tree->GetNextSiblingItem(c)) {
        Walk(c, [&](HTREEITEM item) {
            const NodeInfo* node = GetNode(item);
            auto it = node ? kept.find(node->strKey) : kept.end();
            // A node that is new since the last load has no entry and keeps the state it was
            // inserted with.
            if (it == kept.end()) return true;
            if (it->second.expanded) m_tree->Expand(item, TVE_EXPAND);
            if (!m_tree->ItemHasChildren(item)) {
                // A structure change may have added models below a half-chosen item: what was partly
                // checked is taken whole, except a model, whose part lives in its condition popup.
                int state = it->second.state;
                if (state == 2 && node->nType != kModel) state = 3;
                m_tree->SetCheckIndex(item, state);
            }
            return true;
        });
    }
}

// Skips unchecked branches whole, goes down through partly and fully checked ones, and stops at
// each unit project, leaving its models to the callback.
template <typename Take>
void CQXSLTree::WalkCheckedUnits(Take&& take)
{
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        if (m_tree->GetCheckIndex(item) == 1) return false;
        const NodeInfo* node = GetNode(item);
        if (!node || node->nType != kUnitProject) return true;
        take(item, *node);
        return false;
    });
}

// Lists all models of a unit, whatever their own checks. For a partly checked unit with model 5
// checked and 6 unchecked this gives 5 and 6, while GetCheckedAreaItems gives only 5.
void CQXSLTree::GetCheckedAreaNodes(std::vector<StAreaNode>& out)
{
    WalkCheckedUnits([&](HTREEITEM unitItem, const NodeInfo& unit) {
        StAreaNode record{ToId(unit.strId), unit.strName, unit.strExtra, {}};
        for (HTREEITEM c = m_tree->GetChildItem(unitItem); c; c = m_tree->GetNextSiblingItem(c)) {
            const NodeInfo* model = GetNode(c);
            if (model && model->nType == kModel)
                record.models.push_back(StAreaItem{ToId(model->strId), model->strName, unit.strExtra, unit.strName});
        }
        out.push_back(std::move(record));
    });
}

void CQXSLTree::GetCheckedAreaItems(std::vector<StAreaItem>& out)
{
    WalkCheckedUnits([&](HTREEITEM unitItem, const NodeInfo& unit) {
        for (HTREEITEM c = m_tree->GetChildItem(unitItem); c; c = m_tree->GetNextSiblingItem(c)) {
            const NodeInfo* model = GetNode(c);
            if (model && model->nType == kModel && m_tree->GetCheckIndex(c) != 1)
                out.push_back(StAreaItem{ToId(model->strId), model->strName, unit.strExtra, unit.strName});
        }
    });
}

// Adds to both lists without clearing them. A checked model 5 of the kind goes to full and a
// partly checked 6 to partial; models of other kinds are passed over.
void CQXSLTree::GetModelIdsByKind(const CString& kindText, std::vector<int>& full, std::vector<int>& partial)
{
    Walk(m_tree->GetRootItem(), [&](HTREEITEM item) {
        const int state = m_tree->GetCheckIndex(item);
        if (state == 1) return false;
        const NodeInfo* node = GetNode(item);
        if (node && node->nType == kModel && node->strExtra == kindText) {
            if (state == 3) full.push_back(ToId(node->strId));
            else if (state == 2) partial.push_back(ToId(node->strId));
        }
        return true;
    });
}

NodeInfo* CQXSLTree::AncestorOfType(HTREEITEM item, int type) const
{
    // Starts at the parent, so the item itself is never the answer.
    for (HTREEITEM p = m_tree->GetParentItem(item); p; p = m_tree->GetParentItem(p)) {
        NodeInfo* node = GetNode(p);
        if (node && node->nType == type) return node;
    }
    return nullptr;
}

// An item that is not a model still runs the command, with the context left at its defaults;
// RunPlanCommand instead does nothing for types it does not know.
void CQXSLTree::RunVedivovCommand(HTREEITEM item)
{
    StVedivovCmdContext context;
    const NodeInfo* node = GetNode(item);
    if (node && node->nType == kModel) {
        context.id = ToId(node->strId);
        context.type = node->strExtra;
        context.fileName = node->strName;
        if (const NodeInfo* unit = AncestorOfType(item, kUnitProject)) context.name = unit->strName;
    }
    RunCommand(L"01005001", &context);
}

void CQXSLTree::RunPlanCommand(HTREEITEM item)
{
    const NodeInfo* node = GetNode(item);
    if (!node) return;
    StPlanCmdContext context;
    if (node->nType == kProject) {
        context.projectId = node->strId;
    } else if (node->nType == kModel) {
        // The project is found by climbing from the model. Clicked on a project, the context
        // carries no model id.
        if (const NodeInfo* project = AncestorOfType(item, kProject)) context.projectId = project->strId;
        context.modelId = node->strId;
    } else {
        return;
    }
    // The context lives on this stack frame, so its address is good only until the function
    // returns.
    RunCommand(L"01008001", &context);
}

// Only flag 0 opens a popup, and it works on the selected item, not on one passed in.
void CQXSLTree::OnItemResponse(int flag)
{
    if (flag != 0) return;
    HTREEITEM item = m_tree->GetSelectedItem();
    const NodeInfo* node = item ? GetNode(item) : nullptr;
    if (!node || node->nType != kModel || !m_data) return;
    struct Kind {
        const wchar_t* kindText;
        // The structure trees to fetch, in the order SetTrees takes them. For 安装预算 tree 8 is
        // fetched first and becomes trees[0], so reordering a list here hands the popup its trees
        // in the wrong places.
        std::vector<int> trees;
        const wchar_t* failure;
    };
    static const Kind kinds[] = {
        {L"土建预算", {3, 4}, L"土建工程信息获取失败"},
        {L"钢筋预算", {9, 10}, L"钢筋工程信息获取失败"},
        {L"安装预算", {8, 5, 6, 7}, L"安装工程信息获取失败"},
    };
    const Kind* kind = nullptr;
    for (const Kind& k : kinds) {
        if (node->strExtra == k.kindText) kind = &k;
    }
    // Other kinds, such as 造价工程, have no condition popup.
    if (!kind) return;
    const Point position = PopupPosition(item);
    const int modelId = ToId(node->strId);
    ShowProgressBar(L"正在获取工程信息...", 0);
    std::vector<TavrelQX_Tree::NodeTree> trees;
    for (int k : kind->trees) trees.push_back(m_data->GetStructTree(k, modelId));
    // Closed before the results are tested, so the bar is gone when a failure message appears.
    CloseProgressBar();
    if (m_parentWnd) m_parentWnd->SetFocus();
    for (const auto& t : trees) {
        // One missing tree is enough to give up, so the popup's trees are never null.
        if (!t) {
            uikit::MessageBox(kind->failure, L"提示", MB_OK | MB_ICONWARNING);
            return;
        }
    }
    OpenConditionPopup(item, position, node->strExtra, modelId, trees);
}

// Needs four trees for 安装预算 and two for the other kinds. Any kind but 安装预算 and 土建预算 gets the rebar
// popup, so the caller has to filter kinds first.
void CQXSLTree::OpenConditionPopup(HTREEITEM item, Point position, const CString& kindText, int modelId,
                                   const std::vector<TavrelQX_Tree::NodeTree>& trees)
{
    const int state = m_tree->GetCheckIndex(item);
    if (kindText == L"安装预算") {
        auto popup = std::make_shared<CAZTreeDlg>();
        // The popup starts from the model's present check. It is filled completely before
        // OpenPopup, which creates its window.
        popup->SetOverallState(state);
        popup->SetProjectId(modelId);
        popup->SetTrees(trees[0], trees[1], trees[2], trees[3]);
        OpenPopup(popup, item, position);
        return;
    }
    std::shared_ptr<CZoneCompTreeDlg> popup;
    if (kindText == L"土建预算") popup = std::make_shared<CTJTreeDlg>();
    else popup = std::make_shared<CGJTreeDlg>();
    popup->SetOverallState(state);
    popup->SetProjectId(modelId);
    popup->SetTrees(trees[0], trees[1]);
    OpenPopup(popup, item, position);
}
