#include "VedivovServs.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "VedivovRecords.h"

namespace svcvedivov {

namespace {

CString Text(const std::string* text) { return TKVX_TOOLBOX::FromReplyUtf8(text); }

// A summary row's dates; the row types of bill and norm items share these members.
template <class Row>
void FillDates(const Row& row, StItemSummary& summary)
{
    const COleDateTime unset = VedivovUnsetDate();
    summary.planStart = WireDate(row.planTimeSt, unset);
    summary.planEnd = WireDate(row.planTimeEd, unset);
    summary.actualStart = WireDate(row.factTimeSt, unset);
    summary.actualEnd = WireDate(row.factTimeEd, unset);
}

// Hands out the monthly shares of every cost item. An item whose dates make no calendar date is
// left out; the others still count.
template <class Add>
void ForEachShare(const std::vector<ns::ns1__evChartZJInfo*>& items, Add&& add)
{
    const COleDateTime dayZero(0.0);
    AddinKit::ForEachEntry(items, [&](const ns::ns1__evChartZJInfo& item) {
        const CString attr = Text(item.projAttr);
        const int timeType = item.timeType ? *item.timeType : 0;
        SplitCostByMonth(WireDate(item.beginDate, dayZero), WireDate(item.endDate, dayZero), item.price,
                         [&](int year, int month, double amount) {
                             add(StCostInfo{attr, timeType, amount, year, month});
                         });
    });
}

}  // namespace

int COut_getQDSummary::GetResult(std::vector<StItemSummary*>& summaries)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__qdSummary& row) {
        auto summary = std::make_unique<StItemSummary>();
        summary->levelInfo = Text(row.qdlevelinfo);
        summary->label = Text(row.projqdlabel);
        summary->name = Text(row.projqdname);
        summary->floor = Text(row.floor);
        FillDates(row, *summary);
        summaries.push_back(summary.release());
    });
    return 1;
}

int COut_getDESummary::GetResult(std::vector<StItemSummary*>& summaries)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__deSummary& row) {
        auto summary = std::make_unique<StItemSummary>();
        summary->levelInfo = Text(row.delevelinfo);
        summary->label = Text(row.projdelabel);
        summary->name = Text(row.projdename);
        summary->floor = Text(row.floor);
        FillDates(row, *summary);
        summaries.push_back(summary.release());
    });
    return 1;
}

int COut_getQDDetail::GetResult(std::vector<StQDDetail>& details)
{
    const COleDateTime unset = VedivovUnsetDate();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__qdDetail& row) {
        details.push_back(StQDDetail{Text(row.projAttr), Text(row.projqdunit), Text(row.characterist), row.quantities,
                                     row.unitprice, row.quantities * row.unitprice, WireDate(row.begintime, unset),
                                     WireDate(row.endtime, unset)});
    });
    return 1;
}

int COut_getDEDetail::GetResult(std::vector<StDEDetail>& details)
{
    const COleDateTime unset = VedivovUnsetDate();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__deDetail& row) {
        details.push_back(StDEDetail{Text(row.projAttr), Text(row.projdeunit), row.quantities, row.unitprice,
                                     row.quantities * row.unitprice, WireDate(row.begintime, unset),
                                     WireDate(row.endtime, unset)});
    });
    return 1;
}

int COut_getQDCostInfo::GetResult(std::vector<StCostInfo>& costs)
{
    ForEachShare(return_, [&](const StCostInfo& share) {
        for (StCostInfo& cost : costs)
            if (cost.attr == share.attr && cost.timeType == share.timeType && cost.year == share.year &&
                cost.month == share.month) {
                cost.amount += share.amount;
                return;
            }
        costs.push_back(share);
    });
    return 1;
}

int COut_getDECostInfo::GetResult(std::vector<StCostInfo>& costs)
{
    ForEachShare(return_, [&](const StCostInfo& share) { costs.push_back(share); });
    return 1;
}

int COut_getEntityInfo::GetResult(std::vector<StEntityInfo*>& entities)
{
    if (return_) ParseEntityText(Text(return_), entities);
    return 1;
}

int COut_getEntirePeriod::GetResult(StTimeScope& scope)
{
    const COleDateTime unset = VedivovUnsetDate();
    scope = StTimeScope{unset, unset, unset, unset};
    if (!return_) return 1;
    const StTimeScope read{WireDate(return_->planTimeSt, unset), WireDate(return_->planTimeEd, unset),
                           WireDate(return_->factTimeSt, unset), WireDate(return_->factTimeEd, unset)};
    for (const COleDateTime* d : {&read.planStart, &read.planEnd, &read.actualStart, &read.actualEnd})
        if (d->GetStatus() == COleDateTime::invalid) return 1;
    scope = read;
    return 1;
}

int COut_getProj3DFileRec_SL::GetResult(std::vector<int>& ids)
{
    ids = return_;
    return 1;
}

}  // namespace svcvedivov
