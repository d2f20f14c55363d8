#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Scrutiny/ItemRows.h"
#include "Scrutiny/Overview.h"
#include "Scrutiny/Widget.h"
#include "uikit/Grid.h"

namespace Scrutiny {

// The name the overview grids keep their column widths under.
inline const wchar_t* const kGridStateName = L"MultiLineHeaderGrid";

// The two-line header of the overview: each key's caption a header item over its pair of columns,
// followed by a red "正在处理" while the key's data are still being processed for the tab.
class KVX_API OverviewHeader : public uikit::GridColumnsInfo {
public:
    OverviewHeader() { SetHeaderLineCount(2); }
    void SetColumns(const std::vector<OverviewColumn>& columns, const CString& tabKey);
    void DrawHeaderItem(uikit::ItemPainter& painter, int item, uikit::Rect rect) override;
    // Whether the group over the column is drawn with "正在处理".
    bool IsProcessing(int column) const;

private:
    std::vector<OverviewColumn> m_columns;
    CString m_tabKey;
};

// The header layout of the name-and-code grid: its columns are drawn as the kit draws them.
class KVX_API CQVBCGPGridColumnsInfoEx : public uikit::GridColumnsInfo {
public:
    CQVBCGPGridColumnsInfoEx() { SetHeaderLineCount(2); }
    // "名称-编码" is drawn "名称-" in the header's text colour, then "编码" in red.
    void DrawHeaderItem(uikit::ItemPainter& painter, int item, uikit::Rect rect) override;
};

// A two-column grid, "名称" and "编码" under one caption "名称-编码" (the header is built with the grid).
class KVX_API CQVMutiLineHeaderBCGPGridCtrl : public uikit::GridCtrl {
public:
    static constexpr int kColumnWidth = 100;
    explicit CQVMutiLineHeaderBCGPGridCtrl(int id = 0);
    CQVBCGPGridColumnsInfoEx& GetHeader() { return *m_header; }

private:
    CQVBCGPGridColumnsInfoEx* m_header;
};

// What a double-click on the overview asks for: the detail filters, the keys of its column, the
// report (13 amounts, 14 shares) with its title, the project name and area of its header, and
// whether there is a processed source to ask at all.
struct DetailRequest {
    std::vector<DimFilter> filters;
    CString tabKey;
    std::vector<CString> keys;
    int reportType = 13;
    CString title;
    CString projectName;
    bool showArea = true;
    CString areaText;
    bool fetch = true;
    bool amountMode = true;
};

// The private message of a finished detail fetch.
constexpr unsigned WM_GRID_DETAIL_READY = 0x8E7;

// The rows a detail fetch made: report 13's or report 14's.
struct DetailRows {
    ItemRowExs amounts;
    ItemRows shares;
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
    // The request of a double-click on the cell; none on the "专业" column or off the rows.
    std::optional<DetailRequest> MakeDetailRequest(int row, int column);
    // What a double-click does: the request, the progress window, the window disabled and the fetch
    // on a worker thread, which posts WM_GRID_DETAIL_READY; the report opens on that message.
    void OnDoubleClick(int row, int column);
    // Where the detail report goes (the report dialog by default; tests watch it).
    using DetailOpener = std::function<void(CMultiLineHeaderGridCtrl& grid, const DetailRequest&, DetailRows&)>;
    static DetailOpener& Opener();
    bool IsFetching() const { return m_fetch.Running(); }
    // The window goes: a fetch under way is dropped with its answer and its progress window closes;
    // true when there was one.
    bool DropDetailFetch() { return m_fetch.Drop(); }

protected:
    bool OnTrackHeader() override { return false; }

private:
    void OnDetailReady();
    int RowRecordId(int row) const;

    int m_tab = 0;
    bool m_loaded = false;
    DetailRequest m_request;
    DetailRows m_detail;
    std::shared_ptr<DetailRows> m_fetched;  // the worker's, read once its message came
    DetailFetch m_fetch{*this};
    OverviewHeader* m_header;
    std::vector<std::unique_ptr<KVX_SCRUTINY::UnitProjTarget>> m_records;
};

}  // namespace Scrutiny
