#include "DimsTables.h"

#include "CommonKit/Digest.h"

namespace DimsTJ {

namespace {

CString EnCode(const CString& text)
{
    CString key;
    TKVX_TOOLBOX::Md5EnCode(text, key);
    return key;
}

void AppendLinkColumns(std::vector<CString>& columns, const CString& libName, const StdLink& link)
{
    columns.insert(columns.end(), {libName, link.chapterPath, link.sectionKey, link.code, link.name, link.text3});
}

}  // namespace

StdLink OtherLink(const CString& code, const CString& name, const CString& text3)
{
    return {code, name, text3, kOtherChapterPath, kOtherSectionKey};
}

CString QdDimRowKey(const ProjQdDimRow& row)
{
    const auto& q = row.item;
    return EnCode(BlockText::JoinKeyText({q.strQDLibGuid, q.strCode, q.strName, q.strText3, q.strText4}));
}

CString DeDimRowKey(const ProjDeDimRow& row)
{
    return EnCode(BlockText::JoinKeyText({row.libGuid, row.code, row.name, row.text3}));
}

CString QdDimRowText(const ProjQdDimRow& row)
{
    const auto& q = row.item;
    std::vector<CString> columns{QdDimRowKey(row), BlockText::IntText(q.nProjId)};
    AppendLinkColumns(columns, q.strQDLibName, row.link);
    columns.insert(columns.end(), {q.strCode, q.strName, q.strText3, q.strText4});
    CString text;
    BlockText::AppendRow(text, columns, true);
    return text;
}

CString DeDimRowText(const ProjDeDimRow& row)
{
    std::vector<CString> columns{DeDimRowKey(row), BlockText::IntText(row.nProjId)};
    AppendLinkColumns(columns, row.libName, row.link);
    columns.insert(columns.end(), {row.code, row.name, row.text3});
    CString text;
    BlockText::AppendRow(text, columns, true);
    return text;
}

bool QdDimTableText(ImportTableData& table, const std::vector<ProjQdDimRow>& rows)
{
    for (const auto& r : rows) table.rows += QdDimRowText(r);
    return true;
}

bool DeDimTableText(ImportTableData& table, const std::vector<ProjDeDimRow>& rows)
{
    for (const auto& r : rows) table.rows += DeDimRowText(r);
    return true;
}

CString RegionRowKey(const TJ_V7_1::RegionRec& region, const CString& projectId)
{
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
    if (code == previous) return;
    auto* table = new ImportTableData{kRegionTable, {}};
    for (const auto& r : info.vecRegion)
        BlockText::AppendRow(table->rows, {RegionRowKey(r, projectId), r.strFloor, projectId, r.strRegion, r.strCategory}, true);
    output.checkCodes[kRegionTable] = code;
    output.tables.push_back(table);
}

}  // namespace DimsTJ
