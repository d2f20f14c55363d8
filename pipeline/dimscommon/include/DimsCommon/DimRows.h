#pragma once

// The bill and norm dimension rows both common-processing modules write ("projqddim" and
// "projdedim"): a project item linked to its standard library item.

#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "StandardItems/StdLibInfo.h"

namespace DimsCommon {

// Import table names and the code map key of the bill and norm dimensions.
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

// The link of an item the library does not know: its own texts, the other chapter and section.
StdLink OtherLink(const CString& code, const CString& name, const CString& text3);
// The link of a standard item the library answered.
StdLink LinkOf(const ZJPUBLIB::StdItemInfo& info);

// A project bill item with its link: one "projqddim" row.
struct BillDimRow {
    int nProjId = 0;
    CString libGuid, libName;  // the key opens with libGuid: the GUID, or for rebar rows the name
    CString code, name, text3, text4;
    StdLink link;
};

// A project norm item with its link: one "projdedim" row.
struct QuotaDimRow {
    int nProjId = 0;
    CString libGuid, libName;  // the key opens with libGuid: the GUID, or for rebar rows the name
    CString code, name, text3;
    StdLink link;
};

// A row key: the MD5 digest of the text (TKVX_TOOLBOX::Md5EnCode, its GBK bytes), lower-case hex.
CString RowKey(const CString& text);

// Keys: the digest of the library GUID and the item's texts joined by "$", unescaped (the library
// name is no part of it). Rows: the key, the project id, the library name, the chapter path and code,
// the standard texts, then the item's texts; escaped, TAB separated, ended by CR LF.
CString BillDimRowKey(const BillDimRow& row);
CString QuotaDimRowKey(const QuotaDimRow& row);
void AppendBillDimRow(CString& table, const BillDimRow& row);
void AppendQuotaDimRow(CString& table, const QuotaDimRow& row);

}  // namespace DimsCommon
