#pragma once

#include <cwchar>
#include <map>
#include <memory>
#include <vector>

#include "Arbor/ProjTree.h"
#include "Arbor/TreeWidgets.h"
#include "PopUpDlg.h"
#include "Reservoir/IProjTreeData.h"
#include "uikit/ListCtrl.h"

// What the cost tree and the quantity tree of the project panel share: the tree widget, filling it
// from the data layer's organisation tree with the saved checks and expansions put back, collecting
// those states and the checked projects, and the popups that open beside a clicked item.
class CQXTreeBase {
public:
    using PopupPtr = std::shared_ptr<CPopUpDlg>;

    CQXTreeBase();
    virtual ~CQXTreeBase();
    CQXTreeBase(const CQXTreeBase&) = delete;
    CQXTreeBase& operator=(const CQXTreeBase&) = delete;

    virtual void OnItemResponse(int flag) { (void)flag; }
    // Appends an item for the node under the parent; null skips the node with its subtree.
    virtual uikit::HTREEITEM InsertNode(TavrelQX_Tree::NodeInfo* node, uikit::HTREEITEM parent)
    {
        (void)node;
        (void)parent;
        return nullptr;
    }
    virtual bool RemoveModels(const std::vector<StRemoveModel>& models)
    {
        (void)models;
        return true;
    }

    // The owner's parts the widget and the popups call back through, the data layer's tree object and
    // the panel's host window (popups are its children and stay inside its right edge).
    void Init(ITreeResponse* response, INodeState* nodeState, TavrelQX_Tree::IProjTreeData* data,
              uikit::Window* parentWnd);
    // The organisation tree, with the saved states put back (items whose id, type and name match).
    void Fill(const TavrelQX_Tree::NodeTree& root, const std::vector<TavrelQX_Tree::NodeInfo>& saved);
    void DeleteAllItems();
    void Reset();
    // The items that are checked, partly checked or expanded, as node records for OrgTree.xml.
    void CollectStates(std::vector<TavrelQX_Tree::NodeInfo>& out);
    void GetCheckedProjects(std::vector<int>& ids);
    bool GetAllProjects(std::vector<int>& ids);
    void GetCheckedProjectItems(std::vector<StProjItem>& out);
    void ExpandOneLevel(bool deeper) { m_tree->ExpandOneLevel(deeper); }
    int SetItemCheckState(uikit::HTREEITEM item, int state);
    void ReleasePopup(int key) { m_popups.erase(key); }
    // Runs a module's command through its command assist; nothing when either is not registered.
    static void RunCommand(const CString& commandName, void* context);

    // A node's decimal id text as a number (0 when it is not one).
    static int ToId(const CString& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }
    CMutiTreeCtrl& Tree() { return *m_tree; }
    // A fresh widget in place of the old one (after the tab window, which held it, has gone).
    virtual void DropWidget();
    TavrelQX_Tree::NodeInfo* GetNode(uikit::HTREEITEM item) const;
    size_t GetPopupCount() const { return m_popups.size(); }
    const std::map<int, PopupPtr>& GetPopups() const { return m_popups; }

protected:
    // Creates the widget in the tab window with the images and adds its tab.
    bool CreateTree(uikit::TabWindow& tabWnd, uikit::ImageList& images, uikit::ImageList& stateImages, int kind,
                    const CString& label);
    // Registers the popup under its id, gives it its place, item and owner, and opens it as a child of
    // the panel's host window.
    void OpenPopup(const PopupPtr& popup, uikit::HTREEITEM item, uikit::Point position);
    // The component's children below the item, depth first.
    void InsertChildren(const TavrelQX_Tree::NodeTree& component, uikit::HTREEITEM parent);
    void InsertComponent(const TavrelQX_Tree::NodeTree& component, uikit::HTREEITEM parent);
    // Where a popup for the selected item opens: right of its text, on the screen, inside the parent.
    uikit::Point PopupPosition(uikit::HTREEITEM item) const;
    // The item and its descendants, depth first; the visitor answers whether to go below the item.
    template <typename Visit>
    void Walk(uikit::HTREEITEM item, Visit&& visit);

    ITreeResponse* m_response = nullptr;
    INodeState* m_nodeState = nullptr;
    TavrelQX_Tree::IProjTreeData* m_data = nullptr;
    uikit::Window* m_parentWnd = nullptr;
    std::vector<TavrelQX_Tree::NodeInfo> m_saved;
    std::unique_ptr<CMutiTreeCtrl> m_tree;
    std::map<int, PopupPtr> m_popups;
};

template <typename Visit>
void CQXTreeBase::Walk(uikit::HTREEITEM item, Visit&& visit)
{
    if (!item) return;
    if (!visit(item)) return;
    for (uikit::HTREEITEM c = m_tree->GetChildItem(item); c; c = m_tree->GetNextSiblingItem(c)) Walk(c, visit);
}
