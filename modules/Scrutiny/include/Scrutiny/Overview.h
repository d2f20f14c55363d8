#pragma once

#include <vector>

#include "Reservoir/IScrutinyData.h"
#include "os/CString.h"
#include "os/Export.h"

namespace Scrutiny {

// One column of a tab's cost overview: its caption, the caption of its key's group (empty for the
// first two), its width and whether it shows.
struct OverviewColumn {
    CString caption;
    CString group;
    CString key;
    int width = 100;
    bool visible = true;
};

// The columns of tab `tab` for the keys (captions from the attribute key store).
KVX_API std::vector<OverviewColumn> OverviewColumns(int tab, const std::vector<CString>& keys);
// Frozen columns: two on the summary tab, one elsewhere.
inline int OverviewFrozenColumns(int tab) { return tab == 0 ? 2 : 1; }

// The cells of the overview: the totals row "合计" first (none without records), then one row per
// record in projType, unitProjId order; `order` gives each row's record (-1 for the totals row).
struct OverviewTable {
    std::vector<std::vector<CString>> cells;
    std::vector<int> order;
};
// Keys still processing for the tab (InverseStatusIndex) leave their cells empty.
KVX_API OverviewTable BuildOverview(int tab, const std::vector<CString>& keys,
                                    const std::vector<KVX_SCRUTINY::UnitProjTarget*>& records);
// The totals row's sums and every share column, as the grid computes them.
KVX_API void ComputeTotalsAndShares(std::vector<std::vector<CString>>& cells);

// A number text (a text that is no number reads as 0).
KVX_API double NumberOf(const CString& text);
// A value written by a fixed-point format ("%f", "%.2f", "%.f"), the text CString::Formatted gives;
// any other format goes to CString::Formatted. The reports write tens of thousands of these.
KVX_API CString NumberText(const wchar_t* format, double value);

}  // namespace Scrutiny
