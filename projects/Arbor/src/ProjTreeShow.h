#pragma once

#include <memory>
#include <optional>

#include "Arbor/DAInput.h"
#include "Arbor/ProjTree.h"
#include "Arbor/TreeInterfaces.h"
#include "QXSLTree.h"
#include "QXZJTree.h"
#include "TreeStateStore.h"
#include "TreeTab.h"

// The project panel of the client's workspace pane: the tab window with the quantity and the cost
// tree, their saved checks and expansions, and the answers to what the rest of the client asks about
// the user's selection. One per process (Instance); tests build their own.
class CProjTreeShow : public IProjTree,
                      public TavrelKVX_DA::IDAInput,
                      public TavrelKVX_DA::IProjAreaInput,
                      public ITreeResponse,
                      public INodeState,
                      public ITreePopupDlgMng,
                      public IRefreshObserver {
public:
    static CProjTreeShow& Instance();

    CProjTreeShow();
    // A panel over the tree object, with the edit right given instead of read from the user's rights.
    CProjTreeShow(TavrelQX_Tree::IProjTreeData* data, std::optional<bool> canEditStructure);
    ~CProjTreeShow() override;

    // IProjTree
    void GetCheckedProjects(std::vector<int>& ids) override;
    bool GetAllProjects(std::vector<int>& ids) override;
    void Create(uikit::Window* parent) override;
    void Rebuild() override;
    void SaveOrgTreeState() override;
    int Resize() override;
    TavrelKVX_DA::IDAInput* GetDAInput() override { return this; }
    TavrelKVX_DA::IProjAreaInput* GetProjAreaInput() override { return this; }
    void RemoveModels(const std::vector<StRemoveModel>& models) override;
    void GetCheckedAreaNodes(std::vector<StAreaNode>& nodes) override;
    int GetActiveTreeKind() override;
    void GetCheckedAreaItems(std::vector<StAreaItem>& items) override;
    void GetCheckedCostNodes(std::vector<StCostNode>& nodes) override;

    // IDAInput, IProjAreaInput
    void GetSelectedItems(std::vector<StDimFilter>& filters) override;
    void GetSelectedAreas(std::vector<StDimFilter>& filters) override;

    // ITreeResponse
    void OnItemResponse(int code) override;
    void OnDocLinkClick(uikit::HTREEITEM item) override;
    void OnVedivovLinkClick(uikit::HTREEITEM item) override;

    // INodeState
    int ApplyCheckState(uikit::HTREEITEM item, int state) override;
    void ReleasePopup(int popupId) override;

    // ITreePopupDlgMng
    bool IsCostTabActive() override;

    // IRefreshObserver: saves the states, then fills both trees again from fresh data (the subject
    // ignores the answer).
    int RefreshAll() override;

    // What the tab window asks.
    void ExpandOneLevel(bool deeper);
    void GetCheckedProjectItems(std::vector<StProjItem>& out);
    void ReloadProject(const StProjItem& project);

    // The parts, for the client's tests and ours.
    CTreeTab* GetTab() const { return m_tab.get(); }
    CQXSLTree& QuantityTree() { return *m_quantity; }
    CQXZJTree& CostTree() { return *m_cost; }
    // The user OrgTree.xml is kept for (default: the signed-in user).
    void SetStateUser(CTreeStateStore::UserName user) { m_stateUser = std::move(user); }

private:
    CQXTreeBase& ActiveTree();
    CTreeStateStore Store() const;
    void LoadTrees();
    // Drops the tab window, both trees' widgets, the pictures and the loaded data.
    void Forget();

    uikit::Window* m_parent = nullptr;
    TavrelQX_Tree::IProjTreeData* m_data;
    std::optional<bool> m_canEdit;
    uikit::ImageList m_stateImages{uikit::Size{14, 16}};
    uikit::ImageList m_images{uikit::Size{20, 16}};
    std::unique_ptr<CTreeTab> m_tab;
    std::shared_ptr<CQXZJTree> m_cost;
    std::shared_ptr<CQXSLTree> m_quantity;
    CTreeStateStore::UserName m_stateUser;
};
