#pragma once

#include <map>
#include <optional>
#include <vector>

#include "Reservoir/IActionLog.h"
#include "Reservoir/TreeNodes.h"
#include "os/CString.h"
#include "os/OleDateTime.h"
#include "uikit/TreeCtrl.h"

// What the operation-log window decides, apart from its controls: the filter list of a query, the
// time choices, the paging states.
namespace ActionLog {

constexpr const wchar_t* kTimeChoices[] = {L"最近一周", L"最近三个月", L"最近一年", L"全部", L"一段时间"};
enum TimeChoice { kLastWeek, kLastThreeMonths, kLastYear, kAll, kPeriod };

// The proxy projects under each kind-7 node of the "工程量" tree, in the tree data's order.
using ProxyMap = std::map<int, std::vector<int>>;

int MonthLength(int year, int month);
// The start of a time choice's range for `now` (not for "全部" and "一段时间").
COleDateTime RangeStart(TimeChoice choice, const COleDateTime& now);

// The node filter of the selected item of a tree whose items carry their NodeInfo: nothing (no
// query, no message) when a structure node has no project above it.
enum class NodeFilterResult { Ok, NoNode, NoProject };
NodeFilterResult BuildNodeFilter(const uikit::TreeCtrl& tree, const ProxyMap& proxies, StOperLogFilter& filter);

// The whole filter list in its order: opertype, the node, the text (as "funcfilter" and
// "keyfilter"), the time ("%Y-%m-%d" dates) unless `range` is empty.
std::vector<StOperLogFilter> BuildFilters(int tab, const StOperLogFilter& node, const CString& text,
                                          const std::optional<std::pair<COleDateTime, COleDateTime>>& range);

// "查询" refuses a text with any of "[", "]", "-", "_".
bool HasForbiddenKeyword(const CString& text);
// The leading number of the page box; 0 for a text that does not start with one.
int ParsePageNumber(const CString& text);

// The paging buttons' states for a current page and a page count; `goTo` keeps its old state when
// the count is 1.
struct PagingState {
    bool first = false, previous = false, next = false, last = false, goTo = false;
};
PagingState Paging(int current, int count, bool goToBefore);
CString PageText(int current, int count);

}  // namespace ActionLog
