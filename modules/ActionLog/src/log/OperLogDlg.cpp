/*
 * Runs the operation-log window, which turns a selected tree node, a time choice and a search text
 * into a list of filters and shows one page of the answer in a grid. A tree click or a tab switch
 * posts a message to the window registered in g_window, and its handler then queries. The buttons,
 * the time choice and Enter in the search box reach Query directly. Query alone changes the
 * current page and page count, and UpdatePaging derives the button states from them. Queries are
 * ignored until OnInitDialog has filled the controls and set m_ready.
 */
#include "OperLogDlg.h"

#include "Reservoir/FunctionLog.h"
#include "Reservoir/Reservoir.h"
#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"
#include "uikit/Types.h"

using namespace uikit;

namespace ActionLog {
namespace {

// Set in OnInitDialog and read through COperLogDlg::Current(), so the trees and the tab control
// need no pointer back to their window. While it is null, Post drops its message.
COperLogDlg* g_window = nullptr;

constexpr unsigned WM_LAYOUT_TABS = 0x0400 + 0x72;

// The window's geometry, each a floor: 634 x 427 dialog units; the tree tab 240 pixels wide, 5 in from
// the edges; the top row's controls beside it (the time choice 100 pixels wide, the pickers 110, the
// search box 150, "查询" 60), each its gap right of the one before; the grid 4 under the top row and 13
// above the bottom row; the bottom row's buttons 50 wide, 1 apart, the page text 5 left of "首页" and
// "详细信息" 70 wide at the row's left.
constexpr Size kLogWindowSize = DialogUnitsToPixels(634, 427);
constexpr Size kLogTabSize{240, 0};
constexpr int kLogGap = 5;
constexpr int kControlHeight = 24;
constexpr Size kTimeChoiceSize{100, kControlHeight};
constexpr Size kPickerSize{110, kControlHeight};
constexpr Size kSearchSize{150, kControlHeight};
constexpr Size kQuerySize{60, kControlHeight};
constexpr Size kPageButtonSize{50, kControlHeight};
constexpr Size kDetailButtonSize{70, kControlHeight};
constexpr int kAfterLabel = 1;
constexpr int kBeforeTimeLabel = 15;
constexpr int kBeforeSearch = 6;
constexpr int kBeforeQuery = 10;
constexpr int kUnderTopRow = 4;
constexpr int kAboveBottomRow = 13;
constexpr int kPageButtonGap = 1;

// Null when the component carries no node or one of another type. FillTree then leaves out that
// component together with everything below it.
TavrelQX_Tree::NodeInfo* NodeOf(TavrelQX_Tree::INodeComponent& component)
{
    return dynamic_cast<TavrelQX_Tree::NodeInfo*>(component.GetNode());
}

// Reads the leading decimal number: "70" gives 70, and a text that does not start with a number
// gives 0.
int IdOf(const TavrelQX_Tree::NodeInfo& node) { return static_cast<int>(std::wcstol(node.strId.c_str(), nullptr, 10)); }

// The message is queued, so the tree or tab finishes handling its own event before the window
// starts a query.
void Post(unsigned message)
{
    if (COperLogDlg* window = COperLogDlg::Current()) window->PostMessage(message);
}

}  // namespace

// The tree and log functions look up the data layer at each call, but the page size is read once
// here. Building the window with its default argument therefore needs GetActionLog() to return an
// object already.
LogSources LogSources::FromDataLayer()
{
    LogSources s;
    s.orgTree = [](int kind, int depth) { return GetProjTreeDataObj()->GetOrgTree(kind, depth); };
    s.getOperLog = [](const std::vector<StOperLogFilter>& filters, int page, StOperLogPage& result) {
        return GetActionLog()->GetOperLog(filters, page, result);
    };
    s.pageSize = GetActionLog()->GetPageSize();
    s.logUse = [](const CString& function) {
        FunctionUseRecord record;
        record.functionGroup = L"操作日志";
        record.function = function;
        GetFunctionLogMgrInterface()->AddFunctionLog(record);
    };
    return s;
}

// m_last starts at -1, so the first successful activation posts as well. Activating the same tab
// again still returns true but posts nothing, and a refusal by the base class leaves m_last as it
// was.
bool CLogTab::SetActiveTab(int index)
{
    if (!TabWindow::SetActiveTab(index)) return false;
    if (index != m_last) {
        m_last = index;
        Post(WM_LOG_TAB_CHANGED);
    }
    return true;
}

void CLogTree::OnLButtonDown(unsigned flags, Point point)
{
    CItemGapTree::OnLButtonDown(flags, point);
    unsigned hit = 0;
    // TVHT_ONITEM is a mask of several hit bits and the expand button has a bit outside it, so
    // opening or closing a branch starts no query. The handler later reads the selected item, not
    // this point.
    if (HitTest(point, &hit) && (hit & TVHT_ONITEM)) Post(WM_LOG_TREE_CLICKED);
}

void CLogTree::OnKillFocus()
{
    // Selecting from code does not pass through OnLButtonDown, so this posts no click message and
    // causes no query.
    if (HTREEITEM item = GetSelectedItem()) SelectItem(item);
}

COperLogDlg* COperLogDlg::Current() { return g_window; }

// Creates, lays out and wires the controls; the choices, the trees and the first query wait for
// OnInitDialog. Until then m_ready is false, so a handler that reaches Query returns at once.
COperLogDlg::COperLogDlg(LogSources sources)
    : Dialog(IDD, L"操作日志"), m_sources(std::move(sources)), m_rangeLabel(28012, L"查找范围："),
      m_timeLabel(28013, L"时间："), m_dash(28014, L"-"), m_pageText(IDC_PAGE_TEXT, L"第0/0页"),
      m_timeChoice(IDC_TIME_CHOICE), m_start(IDC_START), m_end(IDC_END), m_search(IDC_SEARCH),
      m_query(IDC_QUERY, L"查询"), m_detail(IDC_DETAIL, L"详细信息"), m_first(IDC_FIRST, L"首页"),
      m_previous(IDC_PREVIOUS, L"上页"), m_goTo(IDC_GOTO, L"转到"), m_next(IDC_NEXT, L"下页"),
      m_last(IDC_LAST, L"末页"), m_pageNo(IDC_PAGE_NO)
{
    SetInitialSize(kLogWindowSize);
    SetResizable(false);
    SetMaximizeBox(true);
    uikit::SetWindowIcon(*this, kLogIcon);
    for (Window* control : std::initializer_list<Window*>{
             &m_grid, &m_tab, &m_rangeLabel, &m_timeChoice, &m_timeLabel, &m_start, &m_dash, &m_end, &m_search,
             &m_query, &m_detail, &m_pageText, &m_first, &m_previous, &m_pageNo, &m_goTo, &m_next, &m_last})
        control->Create(this);
    m_tab.SetFont(L"微软雅黑", 13, 400, false, 134);
    m_start.SetFormat(L"yyyy-MM-dd");
    m_end.SetFormat(L"yyyy-MM-dd");
    m_grid.SetUseLogger([this](const CString& f) { LogUse(f); });

    LayOut();
    SetMessageHandler(WM_LAYOUT_TABS, [this](uintptr_t, intptr_t) {
        m_tab.RecalcLayout();
        return intptr_t{0};
    });
    SetMessageHandler(WM_LOG_TREE_CLICKED, [this](uintptr_t, intptr_t) {
        // Another node means another result, so the page shown before has no meaning for it and
        // the query starts at page 1.
        Query(1);
        return intptr_t{0};
    });
    SetMessageHandler(WM_LOG_TAB_CHANGED, [this](uintptr_t, intptr_t) {
        OnTabChanged();
        return intptr_t{0};
    });
    SetCommandHandler(IDC_TIME_CHOICE, [this](int) { ApplyTimeChoice(); });
    m_timeChoice.SetDropDownHandler([this] { LogUse(L"查找范围"); });
    SetCommandHandler(IDC_FIRST, [this](int) { Query(1); });
    // No range check is needed here or for the next page: Paging disables "previous" on page 1 and
    // "next" on the last page.
    SetCommandHandler(IDC_PREVIOUS, [this](int) { Query(m_page - 1); });
    SetCommandHandler(IDC_NEXT, [this](int) { Query(m_page + 1); });
    SetCommandHandler(IDC_LAST, [this](int) { Query(m_pageCount); });
    SetCommandHandler(IDC_GOTO, [this](int) { OnGoTo(); });
    SetCommandHandler(IDC_QUERY, [this](int) { OnQueryButton(); });
    SetCommandHandler(IDC_DETAIL, [this](int) {
        LogUse(L"详细信息");
        m_grid.OpenDetail();
    });
    // Esc never closes the window (its close box does); Enter queries from the search box only.
    SetKeyFilter([this](unsigned vk) {
        if (vk == VK_RETURN && Window::GetFocus() == &m_search) OnQueryButton();
        // Both keys are reported as handled whatever has the focus, so Enter in the grid neither
        // queries nor ends the window.
        return vk == VK_RETURN || vk == VK_ESCAPE;
    });
}

COperLogDlg::~COperLogDlg()
{
    // A window opened later has replaced the pointer, and destroying the older one must not
    // unregister it.
    if (g_window == this) g_window = nullptr;
}

// Any id without a case of its own yields the last-page button, so a new button needs a case here.
Button& COperLogDlg::Button(int id)
{
    switch (id) {
    case IDC_QUERY: return m_query;
    case IDC_DETAIL: return m_detail;
    case IDC_FIRST: return m_first;
    case IDC_PREVIOUS: return m_previous;
    case IDC_GOTO: return m_goTo;
    case IDC_NEXT: return m_next;
    default: return m_last;
    }
}

void COperLogDlg::LogUse(const CString& function)
{
    if (m_sources.logUse) m_sources.logUse(function);
}

// The order matters. m_ready is false while the controls are filled, so ApplyTimeChoice sets the
// pickers without querying an empty tree. Choices, trees and proxies are emptied first, which
// keeps a repeated initialisation from doubling them, and the tabs are added only once.
bool COperLogDlg::OnInitDialog()
{
    g_window = this;
    m_ready = false;
    m_timeChoice.ResetContent();
    for (const wchar_t* text : kTimeChoices) m_timeChoice.AddString(text);
    m_timeChoice.SetCurSel(0);
    ApplyTimeChoice();
    m_quantity.DeleteAllItems();
    m_cost.DeleteAllItems();
    m_proxies.clear();
    if (m_tab.GetTabsNum() == 0) {
        m_tab.AddTab(&m_quantity, L"工程量");
        m_tab.AddTab(&m_cost, L"造价");
    }
    if (m_sources.orgTree) {
        FillTree(m_quantity, m_sources.orgTree(2, 8), true);
        FillTree(m_cost, m_sources.orgTree(1, 3), false);
    }
    for (CLogTree* tree : {&m_quantity, &m_cost})
        if (HTREEITEM root = tree->GetRootItem()) tree->Expand(root, TVE_EXPAND);
    // The tab control lays its pages out once the window is realised (a layout inside the first size
    // event would select a page of a window not yet on screen).
    PostMessage(WM_LAYOUT_TABS);
    m_ready = true;
    // Shows the values held so far, on a first opening page 0 of 0, until the posted query is
    // answered.
    UpdatePaging();
    // The first tab's activation queries, once the window is up.
    PostMessage(WM_LOG_TAB_CHANGED);
    return true;
}

// Inserts depth first, because a child needs the handle of its parent's item. Each item stores a
// bare NodeInfo pointer, and `root` may be a temporary, so the nodes must be kept alive elsewhere
// for as long as the items are used.
void COperLogDlg::FillTree(CLogTree& tree, const TavrelQX_Tree::NodeTree& root, bool quantity)
{
    // The tree then stays without items, and a query on its tab ends in the "请选择查询节点！" warning.
    if (!root) return;
    std::function<void(TavrelQX_Tree::INodeComponent&, HTREEITEM)> insert =
        [&](TavrelQX_Tree::INodeComponent& component, HTREEITEM parent) {
            TavrelQX_Tree::NodeInfo* node = NodeOf(component);
            if (!node) return;
            const HTREEITEM item = tree.InsertItem(node->strName, parent);
            tree.SetItemData(item, reinterpret_cast<uintptr_t>(node));
            auto children = component.CreateIterator();
            // A kind-7 node's children are its proxy projects: kept in the map, not shown.
            if (quantity && node->nType == 7) {
                // The entry is made even for a node without children, which then has an empty
                // list. Node 70 with the children 701 and 702 gives 70 -> {701, 702}.
                std::vector<int>& ids = m_proxies[IdOf(*node)];
                while (children->HasNext())
                    if (TavrelQX_Tree::NodeInfo* child = NodeOf(*children->Next())) ids.push_back(IdOf(*child));
                return;
            }
            while (children->HasNext()) insert(*children->Next(), item);
        };
    insert(*root, TVI_ROOT);
}

// "一段时间" unlocks the pickers and waits for the user to set the dates and query. Each other choice
// queries at once; "全部" leaves the old dates on view, but Query ignores them.
void COperLogDlg::ApplyTimeChoice()
{
    const int choice = m_timeChoice.GetCurSel();
    const bool period = choice == kPeriod;
    m_start.EnableWindow(period);
    m_end.EnableWindow(period);
    if (period) return;
    if (choice != kAll) {
        // One reading of the clock serves both ends, so the range cannot shift between the two
        // calls.
        COleDateTime now = COleDateTime::GetCurrentTime();
        // The list index is used as the enum value, so kTimeChoices and TimeChoice must keep the
        // same order.
        m_start.SetTime(RangeStart(static_cast<ActionLog::TimeChoice>(choice), now));
        m_end.SetTime(now);
    }
    Query(1);
}

void COperLogDlg::OnTabChanged()
{
    const int tab = m_tab.GetActiveTab();
    if (tab < 0) return;
    CLogTree& tree = Tree(tab);
    const HTREEITEM selected = tree.GetSelectedItem();
    // A tree visited before keeps its selection; one without a usable selected item falls back to
    // its root.
    if (!selected || !tree.GetItemData(selected))
        if (HTREEITEM root = tree.GetRootItem()) tree.SelectItem(root);
    Query(1);
}

// The node and the range are checked before anything is changed, so a refused query leaves the
// last answer on view, while a failed request clears it. The page is not checked here; callers
// pass a valid one.
void COperLogDlg::Query(int page)
{
    if (!m_ready) return;
    const int tab = m_tab.GetActiveTab();
    if (tab < 0) return;
    StOperLogFilter node;
    switch (BuildNodeFilter(Tree(tab), m_proxies, node)) {
    case NodeFilterResult::NoNode: Warn(L"请选择查询节点！"); return;
    case NodeFilterResult::NoProject: return;
    case NodeFilterResult::Ok: break;
    }
    std::optional<std::pair<COleDateTime, COleDateTime>> range;
    if (m_timeChoice.GetCurSel() != kAll) {
        const COleDateTime start = m_start.GetTime(), end = m_end.GetTime();
        // The time of day counts in this comparison although the filter carries dates only: 12:00
        // to 08:00 on the same day is refused.
        if (start > end) {
            Warn(L"时间范围错误(开始时间大于结束时间)，请重新输入！");
            return;
        }
        range = std::make_pair(start, end);
    }
    const std::vector<StOperLogFilter> filters = BuildFilters(tab, node, m_search.GetWindowText(), range);
    StOperLogPage result;
    ShowProgressBar(L"正在获取日志信息...", 0);
    // An unset source counts as a failed request; calling an empty std::function would throw.
    const bool ok = m_sources.getOperLog && m_sources.getOperLog(filters, page, result);
    CloseProgressBar();
    if (!ok) {
        Warn(L"获取日志信息失败！");
        m_pageCount = 0;
        m_page = 0;
        // The source may have added records before it failed, and these must not appear beside
        // page 0 of 0.
        result.vecLogs.clear();
    } else {
        m_pageCount = result.nPageCount;
        m_page = m_pageCount != 0 ? page : 0;
    }
    m_grid.Clear();
    // Rows are numbered through the whole result: page 3 with 50 rows a page starts at (3 - 1) *
    // 50 + 1 = 101.
    int number = (m_page - 1) * m_sources.pageSize + 1;
    for (const StOperLogItem& record : result.vecLogs) m_grid.AddLogRow(number++, record);
    // Painted with the window's next drawing: painted at once, the first query's drawing came while the
    // window was coming up and drew its tab strip before the toolkit had laid it out (its tabs at
    // negative sizes, which the toolkit complains of).
    m_grid.AdjustLayout();
    UpdatePaging();
}

void COperLogDlg::UpdatePaging()
{
    m_pageText.SetWindowText(PageText(m_page, m_pageCount));
    // The button's present state is an input, because with one page it is kept. After a failure
    // has disabled it, an answer of one page leaves it disabled.
    const PagingState s = Paging(m_page, m_pageCount, m_goTo.IsWindowEnabled());
    m_first.EnableWindow(s.first);
    m_previous.EnableWindow(s.previous);
    m_next.EnableWindow(s.next);
    m_last.EnableWindow(s.last);
    m_goTo.EnableWindow(s.goTo);
    m_pageNo.EnableWindow(s.goTo);
}

void COperLogDlg::OnGoTo()
{
    // A text without a leading number parses to 0 and fails the same range test as a typed 0. With
    // three pages, "3abc" goes to page 3 and the box is rewritten to "3".
    const int page = ParsePageNumber(m_pageNo.GetWindowText());
    if (page < 1 || page > m_pageCount) {
        Warn(CString::Formatted(L"请输入有效页码（1-%d之间）！", m_pageCount));
        return;
    }
    m_pageNo.SetWindowText(CString::Formatted(L"%d", page));
    Query(page);
}

// The use is logged before the check, so a refused text counts too. Tree clicks and paging call
// Query directly and send the search text without this check.
void COperLogDlg::OnQueryButton()
{
    LogUse(L"查询");
    if (HasForbiddenKeyword(m_search.GetWindowText())) {
        Warn(L"查询关键字不能包含[,],-,_字符！");
        return;
    }
    Query(1);
}

void COperLogDlg::LayOut()
{
    // Shared by the six paging controls, the page box included, to keep them at one size.
    const Fit page{0, false, kPageButtonSize};
    SetLayout(Line::Across(kLogGap)
                  .Add(m_tab, {0, true, kLogTabSize})
                  .Add(Line::Down(0)
                           .Add(Line::Across(0)
                                    .Add(m_rangeLabel)
                                    .AddSpace(kAfterLabel)
                                    .Add(m_timeChoice, {0, false, kTimeChoiceSize})
                                    .AddSpace(kBeforeTimeLabel)
                                    .Add(m_timeLabel)
                                    .AddSpace(kAfterLabel)
                                    .Add(m_start, {0, false, kPickerSize})
                                    .AddSpace(kLogGap)
                                    .Add(m_dash)
                                    .AddSpace(kAfterLabel)
                                    .Add(m_end, {0, false, kPickerSize})
                                    .AddSpace(kBeforeSearch)
                                    .Add(m_search, {0, false, kSearchSize})
                                    .AddSpace(kBeforeQuery)
                                    .Add(m_query, {0, false, kQuerySize}))
                           .AddSpace(kUnderTopRow)
                           .Add(m_grid, {1, true})
                           .AddSpace(kAboveBottomRow)
                           .Add(Line::Across(kPageButtonGap)
                                    .Add(m_detail, {0, false, kDetailButtonSize})
                                    .AddStretch()
                                    .Add(m_pageText)
                                    .AddSpace(kLogGap - kPageButtonGap)
                                    .Add(m_first, page)
                                    .Add(m_previous, page)
                                    .Add(m_pageNo, page)
                                    .Add(m_goTo, page)
                                    .Add(m_next, page)
                                    .Add(m_last, page),
                                {0, true}),
                       {1, true}));
}

}  // namespace ActionLog
