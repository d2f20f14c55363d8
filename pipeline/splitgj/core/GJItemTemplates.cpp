#include "GJItemTemplates.h"

#include <algorithm>
#include <cstdio>

#include "BlockOutput/BlockOutput.h"
#include "ModelExtras/KVXPublicFile.h"
#include "Utilities/Tools.h"

namespace GJBlock {

bool CGJItemTemplates::LoadTemplates(const CString& folder, const GJ_V8::BlockData& block)
{
    m_info = GJQDDEInfo();
    if (block.info.projectGuid.IsEmpty()) return true;
    if (!m_publicFile) return false;
    std::vector<QDDETempItem> bills, norms;
    if (!m_publicFile->GetTemplateQDList(folder, block.info.projectGuid, bills)) return false;
    if (!m_publicFile->GetTemplateDEList(folder, block.info.projectGuid, norms)) return false;
    for (const QDDETempItem& item : bills) m_info.bills.push_back({GJ_V8::GJQDTemplItem::From(item)});
    for (const QDDETempItem& item : norms) m_info.norms.push_back({GJ_V8::GJDETemplItem::From(item)});
    return true;
}

CString CGJItemTemplates::GetTemplateCode()
{
    std::sort(m_info.bills.begin(), m_info.bills.end());
    std::sort(m_info.norms.begin(), m_info.norms.end());
    std::string text;
    TextArchive::ArchiveError error;
    if (!TextArchive::SaveToText(m_info, text, &error)) {
        std::printf("%d\n%s\n", error.code, error.message.c_str());
        return CString();
    }
    return KVX_TOOLS::GetStrMd5Code(text);
}

CString CGJItemTemplates::ItemKey(const GJ_V8::GJQDTemplItem& item)
{
    return BlockText::MakeFieldsKey({item.Text8, item.Text4, item.Text5, item.Unit, item.Text7});
}

CString CGJItemTemplates::ItemKey(const GJ_V8::GJDETemplItem& item)
{
    return BlockText::MakeFieldsKey({item.Text7, item.Text4, item.Text5, item.Unit});
}

}  // namespace GJBlock
