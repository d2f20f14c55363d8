/*
 * Turns the caller's wide-text filters into UTF-8 request records, points a request at them, and
 * reads a reply's attribute lists into value pairs.
 */
#include "AuditFrame.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace svcaudit {

void AuditDimFilterStore::Fill(const std::vector<AuditDimFilter>& filters)
{
    m_filters.clear();
    for (const AuditDimFilter& f : filters) {
        auto filter = std::make_unique<Filter>();
        // Comes before the assignments below, because gSOAP's soap_default resets the record's
        // members.
        filter->record.soap_default(nullptr);
        filter->name = os::text::ToUtf8(f.filterName);
        // Stays valid while m_filters grows, because each Filter has its own heap block and only
        // the unique_ptr moves.
        filter->record.filterName = &filter->name;
        filter->record.NFilterMode = f.NFilterMode;
        for (const std::wstring& fact : f.vctFact) filter->record.vctFact.push_back(os::text::ToUtf8(fact));
        m_filters.push_back(std::move(filter));
    }
}

void AuditDimFilterStore::LinkRequest(std::vector<ns::ns1__dimFilter*>& vDimFilters)
{
    vDimFilters.clear();
    for (const auto& filter : m_filters) vDimFilters.push_back(&filter->record);
}

void AppendAttrPairs(const std::vector<ns::ns1__itemAttrVal*>& items, AuditAttrValues& out)
{
    AddinKit::ForEachEntry(items, [&](const ns::ns1__itemAttrVal& item) {
        if (!item.strProjAttr) return;
        out.push_back({TKVX_TOOLBOX::FromReplyUtf8(item.strProjAttr), TKVX_TOOLBOX::FromReplyUtf8(item.strVal)});
    });
}

}  // namespace svcaudit
