#include "DimsCommon/DimRows.h"

#include "CommonKit/Digest.h"

namespace DimsCommon {

CString RowKey(const CString& text)
{
    CString key;
    TKVX_TOOLBOX::Md5EnCode(text, key);
    return key;
}

namespace {

void AppendLinkColumns(std::vector<CString>& columns, const CString& libName, const StdLink& link)
{
    columns.insert(columns.end(), {libName, link.chapterPath, link.sectionKey, link.code, link.name, link.text3});
}

}  // namespace

StdLink OtherLink(const CString& code, const CString& name, const CString& text3)
{
    return {code, name, text3, kOtherChapterPath, kOtherSectionKey};
}

StdLink LinkOf(const ZJPUBLIB::StdItemInfo& info)
{
    return {info.Code, info.SecondText, info.ThirdText, info.ChapterPath, info.ChapterCode};
}

CString BillDimRowKey(const BillDimRow& row)
{
    return RowKey(BlockText::JoinKeyText({row.libGuid, row.code, row.name, row.text3, row.text4}));
}

CString QuotaDimRowKey(const QuotaDimRow& row)
{
    return RowKey(BlockText::JoinKeyText({row.libGuid, row.code, row.name, row.text3}));
}

void AppendBillDimRow(CString& table, const BillDimRow& row)
{
    std::vector<CString> columns{BillDimRowKey(row), BlockText::IntText(row.nProjId)};
    AppendLinkColumns(columns, row.libName, row.link);
    columns.insert(columns.end(), {row.code, row.name, row.text3, row.text4});
    BlockText::AppendRow(table, columns, true);
}

void AppendQuotaDimRow(CString& table, const QuotaDimRow& row)
{
    std::vector<CString> columns{QuotaDimRowKey(row), BlockText::IntText(row.nProjId)};
    AppendLinkColumns(columns, row.libName, row.link);
    columns.insert(columns.end(), {row.code, row.name, row.text3});
    BlockText::AppendRow(table, columns, true);
}

}  // namespace DimsCommon
