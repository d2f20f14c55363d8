#pragma once

#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "DimsArchives.h"

namespace DimsTJ {

// Import table names and the code map keys of this module.
inline constexpr const wchar_t* kRegionTable = L"regiondim";
inline constexpr const wchar_t* kBillTable = L"projqddim";
inline constexpr const wchar_t* kQuotaTable = L"projdedim";
inline constexpr const wchar_t* kBillQuotaCode = L"qddedim";

// What an item the library does not know is linked to.
inline constexpr const wchar_t* kOtherChapterPath = L"其他章φ其他节";
inline constexpr const wchar_t* kOtherSectionKey = L"999999999999";

// The five texts of a link to a standard item.
struct StdLink {
    CString code, name, text3, chapterPath, sectionKey;
};

// One project bill item with its link; a "projqddim" row.
struct ProjQdDimRow {
    TJ_V7_1::ProjQd item;
    StdLink link;
};

// One project quota item with its link; a "projdedim" row.
struct ProjDeDimRow {
    CString unused;
    CString code, name, text3;
    int nProjId = 0;
    CString libGuid, libName;
    StdLink link;
};

// The link of an item the library does not know: its own texts, the other chapter and section.
StdLink OtherLink(const CString& code, const CString& name, const CString& text3);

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
