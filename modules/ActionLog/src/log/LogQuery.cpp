/*
 * Turns the choices made in the log window into the filters of a query and works out the paging
 * state. BuildNodeFilter makes the filter for the selected tree node, and BuildFilters joins it
 * with the tab, the search text and the dates, whose start RangeStart can supply. These functions
 * keep no state between calls.
 */
#include "LogQuery.h"

#include <cwctype>

namespace ActionLog {
namespace {

// Item data must be zero or a pointer to a NodeInfo; no item and zero data both give null.
TavrelQX_Tree::NodeInfo* NodeOf(const uikit::TreeCtrl& tree, uikit::HTREEITEM item)
{
    return item ? reinterpret_cast<TavrelQX_Tree::NodeInfo*>(tree.GetItemData(item)) : nullptr;
}

// Text that does not start with a number gives 0, which BuildNodeFilter treats as no project.
int IdOf(const TavrelQX_Tree::NodeInfo& node) { return static_cast<int>(std::wcstol(node.strId.c_str(), nullptr, 10)); }

// Depth first in tree order; `visit` answers whether to go below the item.
template <class Visit>
void Walk(const uikit::TreeCtrl& tree, uikit::HTREEITEM item, Visit visit)
{
    // The visitor is copied at each level, so it must gather results through references, as the
    // lambdas below do.
    if (!visit(item)) return;
    for (uikit::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        Walk(tree, child, visit);
}

CString DateText(const COleDateTime& date) { return date.Format(L"%Y-%m-%d"); }

}  // namespace

int MonthLength(int year, int month)
{
    if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

COleDateTime RangeStart(TimeChoice choice, const COleDateTime& now)
{
    int year = now.GetYear(), month = now.GetMonth(), day = now.GetDay();
    switch (choice) {
    // Only this choice keeps the time of day; the month and year choices start at midnight.
    case kLastWeek: return COleDateTime(now.m_dt - 7.0);
    case kLastThreeMonths:
        // May goes back to February of the same year, and February to November of the year before.
        if (month >= 4) {
            month -= 3;
        } else {
            month += 9;
            --year;
        }
        break;
    case kLastYear: --year; break;
    default: return now;
    }
    // The day may not exist in the new month: 31 May 2023 less three months would be 31 February
    // and becomes the 28th. In the same way 29 February 2024 less a year becomes 28 February 2023.
    if (day > MonthLength(year, month)) day = MonthLength(year, month);
    return COleDateTime(year, month, day, 0, 0, 0);
}

NodeFilterResult BuildNodeFilter(const uikit::TreeCtrl& tree, const ProxyMap& proxies, StOperLogFilter& filter)
{
    const uikit::HTREEITEM selected = tree.GetSelectedItem();
    const TavrelQX_Tree::NodeInfo* node = NodeOf(tree, selected);
    if (!node) return NodeFilterResult::NoNode;
    // The caller's filter is reset only once a node is found; with NoNode it stays as it was.
    filter = StOperLogFilter{};
    filter.nFilterMode = 1;
    switch (node->nType) {
    case 1:
    case 2:
    case 3:
        filter.strFilterName = L"deptid";
        // Gathers the type 3 nodes at or below the selection and does not look beneath them, so
        // selecting one gives just its own id.
        Walk(tree, selected, [&](uikit::HTREEITEM item) {
            const TavrelQX_Tree::NodeInfo* n = NodeOf(tree, item);
            if (n && n->nType == 3) {
                filter.vecFact.push_back(n->strId);
                return false;
            }
            return true;
        });
        return NodeFilterResult::Ok;
    case 5:
    case 6:
    case 7: {
        int project = 0;
        // Climbs from the selection itself to the nearest type 3 node, whose id is the project.
        for (uikit::HTREEITEM item = selected; item; item = tree.GetParentItem(item)) {
            const TavrelQX_Tree::NodeInfo* n = NodeOf(tree, item);
            if (n && n->nType == 3) {
                project = IdOf(*n);
                break;
            }
        }
        if (project == 0) return NodeFilterResult::NoProject;
        filter.strFilterName = L"proxyid";
        // Each type 7 node at or below the selection adds all the ids the map holds for it; a node
        // without an entry adds none.
        Walk(tree, selected, [&](uikit::HTREEITEM item) {
            const TavrelQX_Tree::NodeInfo* n = NodeOf(tree, item);
            if (n && n->nType == 7) {
                const auto it = proxies.find(IdOf(*n));
                if (it != proxies.end())
                    for (int id : it->second) filter.vecFact.push_back(CString::Formatted(L"%d", id));
            }
            return true;
        });
        // The project goes last, marked by a minus sign: ids 34 and 35 under project 12 give "34",
        // "35", "-12".
        filter.vecFact.push_back(CString::Formatted(L"-%d", project));
        return NodeFilterResult::Ok;
    }
    default: return NodeFilterResult::Ok;
    }
}

std::vector<StOperLogFilter> BuildFilters(int tab, const StOperLogFilter& node, const CString& text,
                                          const std::optional<std::pair<COleDateTime, COleDateTime>>& range)
{
    std::vector<StOperLogFilter> filters;
    // Tab 0 asks for "1", any other tab for "0".
    filters.push_back(StOperLogFilter{L"opertype", 1, {tab == 0 ? L"1" : L"0"}});
    filters.push_back(node);
    if (!text.IsEmpty()) {
        // The same text goes into two filters, one for each name.
        filters.push_back(StOperLogFilter{L"funcfilter", 1, {text}});
        filters.push_back(StOperLogFilter{L"keyfilter", 1, {text}});
    }
    // Only the dates are passed on, so the time of day that RangeStart may keep has no effect
    // here.
    if (range) filters.push_back(StOperLogFilter{L"timefilter", 2, {DateText(range->first), DateText(range->second)}});
    return filters;
}

// One of these four characters anywhere in the text is enough.
bool HasForbiddenKeyword(const CString& text) { return text.find_first_of(L"[]-_") != std::wstring::npos; }

int ParsePageNumber(const CString& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    long long n = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && n < 1000000000; ++i, any = true)
        n = n * 10 + (text[i] - L'0');
    // Reading stops at the first character that is not a digit: " 12x" gives 12, while "x12" and
    // "-3" give 0.
    return any ? static_cast<int>(n) : 0;
}

PagingState Paging(int current, int count, bool goToBefore)
{
    PagingState s;
    // Without pages the state stays as constructed, and goToBefore is not used.
    if (count == 0) return s;
    s.first = s.previous = s.next = s.last = true;
    // On page 1 of 1 both this line and the next apply, so all four are off; on page 2 of 5
    // neither does.
    if (current == 1) s.first = s.previous = false;
    if (current == count) s.next = s.last = false;
    // With a single page the go-to state stays what it was before.
    s.goTo = count > 1 ? true : goToBefore;
    return s;
}

CString PageText(int current, int count) { return CString::Formatted(L"第%d/%d页", current, count); }

}  // namespace ActionLog
