#pragma once

#include <memory>
#include <vector>

#include "DeptTree.h"
#include "HisProjectDlg.h"
#include "LocalStore/LocalStore.h"
#include "ProjGrid.h"
#include "ProjectDesk/ProjMngFrame.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// The project desk: the department trees on two tabs, each tab's project grid, the function buttons.
class CProjMngDlg : public uikit::Dialog, public OBSERVER::CObserver, public IProjectDesk {
public:
    enum {
        IDD = 11017,
        IDC_TAB = 11005,
        IDC_COST_TREE = 11008,
        IDC_QUANTITY_TREE = 11011,
        ID_OPEN = 11001,
        ID_REPORT = 11003,
        ID_DELETE = 11006,
        ID_HISTORY = 11013
    };
    explicit CProjMngDlg(const std::vector<StDeskFunction>& functions);
    ~CProjMngDlg() override;

    bool Update(OBSERVER::CSubject* subject) override;
    void RefreshProjects(bool cost) override;
    bool RefreshProjectsEx(bool cost) override
    {
        RefreshProjects(cost);
        return true;
    }

    int GetKind() const { return m_tab->GetProjKind(); }
    CAppCProjGridCtrl& ActiveGrid() { return GetKind() == 2 ? *m_costGrid : *m_quantityGrid; }
    CAppCProjGridCtrl& CostGrid() { return *m_costGrid; }
    CAppCProjGridCtrl& QuantityGrid() { return *m_quantityGrid; }
    CDeptTreeTab& Tab() { return *m_tab; }
    CDeptTree& CostTree() { return *m_costTree; }
    CDeptTree& QuantityTree() { return *m_quantityTree; }
    CHisProjectDlg& History() { return m_history; }
    bool IsHistoryOpen() const { return m_historyOpen; }
    // The buttons of a tab's list (kind 2 the "造价" list).
    const std::vector<uikit::Button*>& Buttons(int kind) const { return kind == 2 ? m_costButtons : m_quantityButtons; }
    void RunHistory();
    void Dispatch(int id);
    // The tab, the buttons and the grids by the dialog's line.
    void LayOut();

protected:
    bool OnInitDialog() override;

private:
    void CreateButtons();
    void LayOutButtons();
    void FillActiveGrid();
    // The projects below the tree's selection; false (nothing to show) without a node on the quantity tree.
    bool SelectionProjects(bool cost, std::vector<ProjectRecord*>& kept);
    std::vector<int> CollectDepts(CDeptTree& tree) const;

    std::unique_ptr<CDeptTreeTab> m_tab;
    std::unique_ptr<CDeptTree> m_costTree;
    std::unique_ptr<CDeptTree> m_quantityTree;
    std::unique_ptr<CAppCProjGridCtrl> m_costGrid;
    std::unique_ptr<CAppCProjGridCtrl> m_quantityGrid;
    std::vector<StDeskFunction> m_functions;
    std::vector<uikit::Button*> m_costButtons;
    std::vector<uikit::Button*> m_quantityButtons;
    std::vector<std::unique_ptr<uikit::Button>> m_allButtons;
    CHisProjectDlg m_history;
    ILocalStore* m_store = nullptr;
    bool m_historyOpen = false;
    bool m_ready = false;
    std::vector<ProjectRecord*> m_costProjects;
    std::vector<ProjectRecord*> m_otherProjects;
};
