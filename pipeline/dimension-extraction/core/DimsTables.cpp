/*
 * Turns bill, quota and region records into row keys, row texts and import tables. BillRow first
 * flattens a bill row, so its key, text and table entry all come from the same fields; quota rows
 * go to DimsCommon as they are. Regions carry no library link and their table is built here,
 * guarded by a check code over the sorted list.
 */
#include "DimsTables.h"

namespace DimsTJ {

namespace {
DimsCommon::BillDimRow BillRow(const ProjQdDimRow& row)
{
    const auto& q = row.item;
    return {q.nProjId, q.strQDLibGuid, q.strQDLibName, q.strCode, q.strName, q.strText3, q.strText4, row.link};
}
}  // namespace

CString QdDimRowKey(const ProjQdDimRow& row) { return DimsCommon::BillDimRowKey(BillRow(row)); }

CString DeDimRowKey(const ProjDeDimRow& row) { return DimsCommon::QuotaDimRowKey(row); }

CString QdDimRowText(const ProjQdDimRow& row)
{
    CString text;
    DimsCommon::AppendBillDimRow(text, BillRow(row));
    return text;
}

CString DeDimRowText(const ProjDeDimRow& row)
{
    CString text;
    DimsCommon::AppendQuotaDimRow(text, row);
    return text;
}

bool QdDimTableText(ImportTableData& table, const std::vector<ProjQdDimRow>& rows)
{
    for (const auto& r : rows) DimsCommon::AppendBillDimRow(table.rows, BillRow(r));
    return true;
}

bool DeDimTableText(ImportTableData& table, const std::vector<ProjDeDimRow>& rows)
{
    for (const auto& r : rows) DimsCommon::AppendQuotaDimRow(table.rows, r);
    return true;
}

CString RegionRowKey(const TJ_V7_1::RegionRec& region, const CString& projectId)
{
    // The order of the four parts is part of the key: swapping two of them would change the keys
    // of existing rows.
    return Md5OfText(BlockText::JoinKeyText({region.strFloor, projectId, region.strRegion, region.strCategory}));
}

CString RegionCheckCode(TJ_V7_1::RegionDimInfo& info)
{
    SortRegions(info.vecRegion);
    std::string text;
    return RegionListToText(info.vecRegion, text) ? Md5Hex(text) : CString();
}

void ExtractRegionDims(BlockOutput& output, TJ_V7_1::RegionDimInfo& info, const CString& projectId)
{
    const CString previous = info.strCheckCode;
    const CString code = RegionCheckCode(info);
    // Equal codes leave the output without a region table or code. An empty list still has a code,
    // so going from some regions to none gives a table without rows.
    if (code == previous) return;
    auto* table = new ImportTableData{kRegionTable, {}};
    for (const auto& r : info.vecRegion)
        BlockText::AppendRow(table->rows,
                             {RegionRowKey(r, projectId), r.strFloor, projectId, r.strRegion, r.strCategory}, true);
    output.checkCodes[kRegionTable] = code;
    output.tables.push_back(table);
}

}  // namespace DimsTJ
