/*
 * Loads the bill and norm templates of a block, takes their digest and finds the entries that
 * apply to a bar and its component. LoadTemplates comes first, since it fills the lists and the
 * context that the other methods work on. GetTemplateCode sorts those lists in place, so matches
 * made after it come out in sorted order.
 */
#include "GJItemTemplates.h"

#include <algorithm>
#include <cstdio>

#include "BlockOutput/BlockOutput.h"
#include "ModelExtras/KVXPublicFile.h"
#include "Utilities/Tools.h"

namespace GJBlock {

bool CGJItemTemplates::LoadTemplates(const CString& folder, const GJ_V8::BlockData& block)
{
    // Resetting first means that an early return or a failure leaves no entries of the previous
    // block to match.
    m_info = GJQDDEInfo();
    if (block.info.projectGuid.IsEmpty()) return true;
    if (!m_publicFile) return false;
    m_context->Load(block);
    std::vector<QDDETempItem> bills, norms;
    if (!m_publicFile->GetTemplateQDList(folder, block.info.projectGuid, bills)) return false;
    if (!m_publicFile->GetTemplateDEList(folder, block.info.projectGuid, norms)) return false;
    for (const QDDETempItem& item : bills) m_info.bills.emplace_back().record = GJ_V8::GJQDTemplItem::From(item);
    for (const QDDETempItem& item : norms) m_info.norms.emplace_back().record = GJ_V8::GJDETemplItem::From(item);
    return true;
}

template <class Item>
void CGJItemTemplates::Match(std::vector<Item>& items, const GJ_V8::BlockInfo& info, const GJ_V8::SteelBar_Rec& bar,
                             const GJ_V8::Component_Rec& component, std::vector<std::pair<CString, CString>>& matches)
{
    for (Item& item : items) {
        // The parsed rules and the key stay in the entry, so the many bars of a block share one
        // parse. LoadTemplates creates new entries, which start unparsed.
        if (!item.parsed) {
            item.factor.Parse(item.record.Factor);
            item.filter.Bind(m_context.get());
            item.filter.SetScopes(item.record.Scopes);
            item.filter.Parse(item.record.Rules);
            item.itemKey = ItemKey(item.record);
            item.parsed = true;
        }
        // The component filter runs only when the bar has passed the factor test; any nonzero
        // result of it is a match.
        if (item.factor.Check(info, bar) && item.filter.Check(info, component) != 0)
            matches.emplace_back(item.itemKey, item.record.Unit);
    }
}

bool CGJItemTemplates::MatchQD(const GJ_V8::BlockInfo& info, const GJ_V8::SteelBar_Rec& bar,
                               const GJ_V8::Component_Rec& component, std::vector<std::pair<CString, CString>>& matches)
{
    Match(m_info.bills, info, bar, component, matches);
    return true;
}

bool CGJItemTemplates::MatchDE(const GJ_V8::BlockInfo& info, const GJ_V8::SteelBar_Rec& bar,
                               const GJ_V8::Component_Rec& component, std::vector<std::pair<CString, CString>>& matches)
{
    Match(m_info.norms, info, bar, component, matches);
    return true;
}

CString CGJItemTemplates::GetTemplateCode()
{
    // The archive text follows the order of the entries, so without the sort the same template
    // could give different digests.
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
    // Entries that agree in these five fields share a key, and Match then returns that key once
    // for each of them.
    return BlockText::MakeFieldsKey({item.Text8, item.Text4, item.Text5, item.Unit, item.Text7});
}

CString CGJItemTemplates::ItemKey(const GJ_V8::GJDETemplItem& item)
{
    return BlockText::MakeFieldsKey({item.Text7, item.Text4, item.Text5, item.Unit});
}

}  // namespace GJBlock
