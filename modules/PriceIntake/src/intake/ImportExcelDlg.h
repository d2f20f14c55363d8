#pragma once

#include <memory>

#include "ExcelReportGrid.h"
#include "PriceIntake/PriceIntake.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace TavrelKVX_DA {
class IReportPriceFlesh;
}
namespace TavrelKVX_DATA {
class IPriceMng;
}

namespace priceintake {

// Where the update goes: the data layer's price object and the analyzer's price hand-over by default.
// `versionOf` names the project version a report entry's series stands for (the data layer's processed
// version by default; unset: the series' number itself).
struct PriceSinks {
    std::function<TavrelKVX_DATA::IPriceMng*()> prices;
    std::function<TavrelKVX_DA::IReportPriceFlesh*()> flesh;
    std::function<int(int series)> versionOf;
    static PriceSinks Default();
};

// "修改单价" (10007): the report's items in the report grid, a workbook imported through the binding
// dialog and matched, prices edited, and the changes sent on "确定".
class CImportExcelDlg : public uikit::Dialog, public IPriceIntake {
public:
    enum { IDD = 10007, IDC_UPDATE = 7002, IDC_IMPORT = 3, IDC_CLEAR = 4, IDC_GRID_HOLDER = 10019, IDC_MATCH = 7001 };

    explicit CImportExcelDlg(PriceSinks sinks = PriceSinks::Default());
    ~CImportExcelDlg() override;

    void SetProjects(const std::vector<ProjStruct>& projects) override { m_data.projects = projects; }
    void SetItemKeys(const std::vector<TavrelKVX_DA::AnalyseAttr>& lines) override { m_data.lines = lines; }
    void SetItemMap(const TavrelKVX_DA::LineValueMap& values) override { m_data.values = values; }
    void SetAnalysisType(int type) override { m_data.kind = type; }
    int ShowImportDlg() override { return DoModal(); }

    CExcelReportGrid* Grid() { return m_grid.get(); }
    uikit::Button& Button(int id);
    uikit::StaticText& MatchText() { return m_match; }
    const PriceReportData& Data() const { return m_data; }

protected:
    bool OnInitDialog() override;

private:
    void LayOut();
    void OnImport();
    void OnClear();
    void OnUpdate();

    PriceSinks m_sinks;
    PriceReportData m_data;
    std::unique_ptr<CExcelReportGrid> m_grid;
    uikit::StaticText m_holder, m_match;
    uikit::Button m_update, m_cancel, m_import, m_clear;
    std::vector<ProjPriceItem> m_updates;
};

}  // namespace priceintake
