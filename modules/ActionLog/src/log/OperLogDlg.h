#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "LogGrid.h"
#include "LogQuery.h"
#include "Reservoir/IProjTreeData.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/ListCtrl.h"

namespace ActionLog {

constexpr unsigned WM_LOG_TREE_CLICKED = 7024;
constexpr unsigned WM_LOG_TAB_CHANGED = 7025;

// What the window reads from the data layer; tests put their own in.
struct LogSources {
    std::function<TavrelQX_Tree::NodeTree(int kind, int depth)> orgTree;
    std::function<bool(const std::vector<StOperLogFilter>& filters, int page, StOperLogPage& result)> getOperLog;
    int pageSize = 50;
    std::function<void(const CString& function)> logUse;
    // The data layer's, with function uses under "操作日志".
    static LogSources FromDataLayer();
};

// The tab control: another tab than the last posts 7025 to the window.
class CLogTab : public uikit::TabWindow {
public:
    CLogTab() : TabWindow(1) {}
    bool SetActiveTab(int index) override;

private:
    int m_last = -1;
};

// A tree of the window: a click on an item's label, icon or state icon posts 7024; losing the focus,
// it selects its current item again and the selection keeps its focused look.
class CLogTree : public CItemGapTree {
public:
    CLogTree() : CItemGapTree(1) { SetKeepsFocusedLook(true); }

protected:
    void OnLButtonDown(unsigned flags, uikit::Point point) override;
    void OnKillFocus() override;
};

// "操作日志" (28001).
class COperLogDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 28001;
    static constexpr int kLogIcon = 25002;  // the window icon, big and small
    static constexpr int IDC_TIME_CHOICE = 28000, IDC_START = 28002, IDC_END = 28004, IDC_SEARCH = 28024;
    static constexpr int IDC_QUERY = 28005, IDC_DETAIL = 28020, IDC_PAGE_TEXT = 28015, IDC_FIRST = 28006;
    static constexpr int IDC_PREVIOUS = 28007, IDC_PAGE_NO = 28011, IDC_GOTO = 28008, IDC_NEXT = 28009,
                         IDC_LAST = 28010;

    explicit COperLogDlg(LogSources sources = LogSources::FromDataLayer());
    ~COperLogDlg() override;
    // The window the trees and the tab post to.
    static COperLogDlg* Current();

    CLogTab& Tab() { return m_tab; }
    CLogTree& Tree(int tab) { return tab == 0 ? m_quantity : m_cost; }
    CLogGrid& Grid() { return m_grid; }
    uikit::ComboBox& TimeChoice() { return m_timeChoice; }
    uikit::DateTimeCtrl& Start() { return m_start; }
    uikit::DateTimeCtrl& End() { return m_end; }
    CSearchEdit& Search() { return m_search; }
    uikit::Edit& PageNo() { return m_pageNo; }
    uikit::StaticText& PageTextLabel() { return m_pageText; }
    uikit::Button& Button(int id);
    int GetCurrentPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    const ProxyMap& Proxies() const { return m_proxies; }

    // A query of page p with what the controls hold.
    void Query(int page);
    // The layout of the client area.
    // The tab, the rows of controls and the grid by the window's line.
    void LayOut();

protected:
    bool OnInitDialog() override;

private:
    void FillTree(CLogTree& tree, const TavrelQX_Tree::NodeTree& root, bool quantity);
    void ApplyTimeChoice();
    void UpdatePaging();
    void OnTabChanged();
    void OnGoTo();
    void OnQueryButton();
    void LogUse(const CString& function);

    LogSources m_sources;
    int m_page = 0;
    int m_pageCount = 0;
    bool m_ready = false;
    ProxyMap m_proxies;
    CLogTab m_tab;
    CLogTree m_quantity, m_cost;
    CLogGrid m_grid;
    uikit::StaticText m_rangeLabel, m_timeLabel, m_dash, m_pageText;
    uikit::ComboBox m_timeChoice;
    uikit::DateTimeCtrl m_start, m_end;
    CSearchEdit m_search;
    uikit::Button m_query, m_detail, m_first, m_previous, m_goTo, m_next, m_last;
    uikit::Edit m_pageNo;
};

}  // namespace ActionLog
