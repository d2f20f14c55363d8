#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Scrutiny/Overview.h"
#include "Scrutiny/Widget.h"
#include "uikit/Grid.h"

namespace Scrutiny {

// The two-line header of the overview: each key's caption over its pair of columns, followed by a
// red "正在处理" while the key's data are still being processed for the tab.
class KVX_API OverviewHeader : public uikit::GridColumnsInfo {
public:
    OverviewHeader() { SetHeaderLineCount(2); }
    void SetColumns(const std::vector<OverviewColumn>& columns, const CString& tabKey);
    void DrawColumn(uikit::ItemPainter& painter, int column, uikit::Rect rect) override;
    // Whether the group over the column is drawn with "正在处理".
    bool IsProcessing(int column) const;

private:
    std::vector<OverviewColumn> m_columns;
    CString m_tabKey;
};

// A tab's cost overview grid: one row per part of the unit project, an amount and a share column per
// selected key, the totals row "合计" first.
class KVX_API CMultiLineHeaderGridCtrl : public uikit::GridCtrl, public CWidget {
public:
    explicit CMultiLineHeaderGridCtrl(int id = 1);
    ~CMultiLineHeaderGridCtrl() override;
    void SetTab(int tab) { m_tab = tab; }
    int GetTab() const { return m_tab; }
    // Asks the data layer again when the unit project or the keys changed (or nothing was loaded).
    // A failed fetch empties the grid, and the next refresh asks again.
    bool Refresh();
    void BuildHeader();
    void FillRows();
    bool IsLoaded() const { return m_loaded; }
    const std::vector<std::unique_ptr<KVX_SCRUTINY::UnitProjTarget>>& GetRecords() const { return m_records; }
    OverviewHeader& GetHeader() { return *m_header; }
    CString GetCellText(int row, int column) const;

protected:
    bool OnTrackHeader() override { return false; }

private:
    int m_tab = 0;
    bool m_loaded = false;
    OverviewHeader* m_header;
    std::vector<std::unique_ptr<KVX_SCRUTINY::UnitProjTarget>> m_records;
};

}  // namespace Scrutiny
