#pragma once

#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "DimsArchives.h"
#include "DimsCommon/DimRows.h"

namespace DimsTJ {

inline constexpr const wchar_t* kRegionTable = L"regiondim";
using DimsCommon::kBillQuotaCode;
using DimsCommon::kBillTable;
using DimsCommon::kOtherChapterPath;
using DimsCommon::kOtherSectionKey;
using DimsCommon::kQuotaTable;
using DimsCommon::OtherLink;
using DimsCommon::StdLink;

// One project bill item with its link; a "projqddim" row. The item is the record the check code
// archives.
struct ProjQdDimRow {
    TJ_V7_1::ProjQd item;
    StdLink link;
};

// One project quota item with its link; a "projdedim" row.
using ProjDeDimRow = DimsCommon::QuotaDimRow;

CString QdDimRowKey(const ProjQdDimRow& row);
CString DeDimRowKey(const ProjDeDimRow& row);
CString QdDimRowText(const ProjQdDimRow& row);
CString DeDimRowText(const ProjDeDimRow& row);
bool QdDimTableText(ImportTableData& table, const std::vector<ProjQdDimRow>& rows);
bool DeDimTableText(ImportTableData& table, const std::vector<ProjDeDimRow>& rows);

CString RegionRowKey(const TJ_V7_1::RegionRec& region, const CString& projectId);
// Sorts the regions in place and answers their code (empty when they cannot be archived).
CString RegionCheckCode(TJ_V7_1::RegionDimInfo& info);
// Adds the "regiondim" table and code when the regions' code differs from the previous one.
void ExtractRegionDims(BlockOutput& output, TJ_V7_1::RegionDimInfo& info, const CString& projectId);

}  // namespace DimsTJ
