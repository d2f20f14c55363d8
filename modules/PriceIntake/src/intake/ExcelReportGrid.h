#pragma once

#include <map>
#include <set>
#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "PriceBinding.h"
#include "Report/ReportRecords.h"
#include "Reservoir/IPriceMng.h"
#include "uikit/Grid.h"

namespace priceintake {

// What the price import dialog holds and the report grid reads (and the match message it writes).
struct PriceReportData {
    int kind = 0;
    std::vector<ProjStruct> projects;
    std::vector<TavrelKVX_DA::AnalyseAttr> lines;
    TavrelKVX_DA::LineValueMap values;
    // The sheet rows by their code, in sheet order.
    std::map<CString, std::vector<ExcelPriceRow>> imported;
    CString matchMessage;
};

constexpr uikit::Colour kReportRowColour = 16116970;  // RGB(234, 236, 245)
constexpr uikit::Colour kCandidateColour = 16777215;  // white
constexpr uikit::Colour kEditedText = 255;            // red

// The report's items with quantity, unit price and total per unit project; the sheet rows of an
// item's code as candidates under it (check boxes, the first checked); unit prices edited with the
// totals recalculated; the changed prices collected.
class CExcelReportGrid : public uikit::GridCtrl {
public:
    explicit CExcelReportGrid(PriceReportData& data);

    void InitColumns();
    void FillRows(bool match);
    bool MatchItem(const TavrelKVX_DA::AnalyseAttr& line);
    void Recalculate(int row, int column);
    void CollectChanges(std::vector<ProjPriceItem>& changes) const;
    void ClearSelectedPrices();

    bool IsEditableColumn(int column) const { return m_editable.count(column) > 0; }
    static bool IsCandidateRow(const uikit::GridRow* row);
    CString Text(int row, int column) const;
    // The first column of a unit project's group (-1 for none).
    int GroupColumn(const CString& projectKey) const;
    // A check box of a candidate row was changed by the user.
    void CheckChanged(int row, int column);

    bool EditItem(int row, int column) override;

protected:
    void OnItemChanged(uikit::GridItem* item, int row, int column) override;
    bool PreTranslateKey(unsigned key, unsigned keys) override;

private:
    void SetText(int row, int column, const CString& text);
    void ColourRow(uikit::GridRow& row, uikit::Colour colour);
    bool IsItemRow(int row) const;
    int NextItemRow(int row) const;
    void AddToSummaries(int row, int groupColumn, double delta);

    PriceReportData& m_data;
    std::map<CString, int> m_groups;
    std::set<int> m_editable;
    bool m_multi = false;
    int m_copyLeft = -1, m_copyTop = -1, m_copyRight = -1, m_copyBottom = -1;
    std::vector<CString> m_copied;
    bool m_editing = false;
};

}  // namespace priceintake
