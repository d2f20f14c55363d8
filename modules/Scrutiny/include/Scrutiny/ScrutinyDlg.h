#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Scrutiny/EVChartPanel.h"
#include "Scrutiny/OverviewGrid.h"
#include "Scrutiny/RptTree.h"
#include "Scrutiny/Widget.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/FormView.h"
#include "uikit/ListCtrl.h"

namespace Scrutiny {

// A tab page: the report tree in the right column, the grid above the chart panel on the left.
class KVX_API CTABDlg : public uikit::FormView {
public:
    static constexpr int kTemplateId = 129;
    CTABDlg();
    ~CTABDlg() override;
    void SetChildren(CRptTreeDlg* tree, CMultiLineHeaderGridCtrl* grid, CEVChartPanel* chart);
    void Layout(int width, int height);
    // Escape is swallowed, so it does not close the page.
    bool PressKey(unsigned vk) const { return vk == uikit::VK_ESCAPE; }

private:
    std::unique_ptr<uikit::StaticText> m_gridCaption;
    CRptTreeDlg* m_tree = nullptr;
    CMultiLineHeaderGridCtrl* m_grid = nullptr;
    CEVChartPanel* m_chart = nullptr;
};

// The tab window of the audit window: a 28-pixel tab row, tabs not dragged.
class KVX_API CMyTabWnd : public uikit::TabWindow {
public:
    static constexpr int kTabRowHeight = 28;
    CMyTabWnd() : uikit::TabWindow(1)
    {
        EnableTabSwap(false);
        SetTabRowHeight(kTabRowHeight);
    }
};

// The audit window: one unit project at a time, four tabs, stepping through the tree's unit projects.
class KVX_API CScrutinyDlg : public uikit::Dialog, public CAuditMediator {
public:
    static constexpr int kTemplateId = 135;
    static constexpr int kAuditIcon = 150;  // the window icon, also the report dialog's
    enum : int { IDC_PREV = 101, IDC_NEXT = 102, IDC_PLACEHOLDER = 103, IDC_SETTINGS = 1018 };

    CScrutinyDlg();
    ~CScrutinyDlg() override;
    void SetUnitProj(int id) { m_unitProjId = id; }
    // Finds the current id in the list (the last match; -1 when absent).
    void SetUnitProjList(const std::vector<int>& ids);

    void OpenDetailReport(int reportType) override;
    int GetActiveTab() override;
    int GetUnitProjId() override { return m_unitProjId; }
    const std::array<CString, 4>& GetAreaTexts() override { return m_areas; }
    void EnableMainWindow(bool enable) override { EnableWindow(enable); }

    void RefreshTab(int tab);
    void Next();
    void Prev();
    void Layout(int width, int height);
    // "显示设置": on OK the selection is saved and the active tab shows it.
    void ShowSettings();
    int GetPosition() const { return m_position; }

    CMyTabWnd& GetTabs() { return *m_tabs; }
    CTABDlg& GetPage(int tab) { return *m_pages[static_cast<size_t>(tab)]; }
    CMultiLineHeaderGridCtrl& GetGrid(int tab) { return *m_grids[static_cast<size_t>(tab)]; }
    CEVChartPanel& GetChart(int tab) { return *m_charts[static_cast<size_t>(tab)]; }
    CRptTreeDlg& GetTree(int tab) { return *m_trees[static_cast<size_t>(tab)]; }
    uikit::Button& GetButton(int id);

    // Where a detail report goes instead of the report dialog (tests watch the openings).
    static std::function<void(CScrutinyDlg& owner, int reportType)>& ReportOpener();

protected:
    bool OnInitDialog() override;
    // "关闭" (and the close box): the grids keep their state, then the window ends.
    void OnCancel() override;

private:
    void FetchAreas();
    void UpdateTitle();
    void RebuildCaches();
    void ShowCurrent();

    int m_unitProjId = -1;
    int m_position = -1;
    std::vector<int> m_ids;
    std::array<CString, 4> m_areas;
    std::unique_ptr<uikit::StaticText> m_placeholder;
    std::unique_ptr<uikit::Button> m_prev, m_next, m_close, m_settings;
    std::unique_ptr<CMyTabWnd> m_tabs;
    std::array<std::unique_ptr<CTABDlg>, 4> m_pages;
    std::array<std::unique_ptr<CRptTreeDlg>, 4> m_trees;
    std::array<std::unique_ptr<CMultiLineHeaderGridCtrl>, 4> m_grids;
    std::array<std::unique_ptr<CEVChartPanel>, 4> m_charts;
};

}  // namespace Scrutiny
