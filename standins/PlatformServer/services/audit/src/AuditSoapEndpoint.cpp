/*
 * Turns the audit report requests into AuditService calls and copies the results into gSOAP reply
 * records. An operation hands Answer two lambdas: the first converts the request's filters and
 * text and asks the service, the second fills the response from the value it gave. Grouped wraps
 * that pair for the reports built on Summarise, while the time rows and the department areas use
 * Answer directly. The service checks rights, filters and report names, so the operations here
 * only choose fields. Records come from the soap_new_ functions and belong to the soap context, so
 * nothing here deletes them.
 */
#include "AuditSoapAuditManagementWebServiceServiceSoapBindingService.h"
#include "PlatformServer/AuditService.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "os/NumberFormat.h"

namespace platform_server {

// A shared_ptr<void> remembers how to destroy what it was made from, so the caller can hold and
// drop the service without knowing the skeleton's type.
std::shared_ptr<void> StartAuditService(const ServiceContext& context)
{
    return StartSoapService<AuditSoap::AuditManagementWebServiceServiceSoapBindingService, AuditService>(
        context, kAuditServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on AuditService. Every text travels as
// UTF-8; quantities, prices and areas as "%.3f" texts.
namespace AuditSoap {

namespace {

using platform_server::Answer;
using platform_server::AuditService;
using platform_server::FromClientUtf8;
using platform_server::New;
using platform_server::NewInt;
using platform_server::NewString;
using Report = AuditService::Report;
using Service = AuditManagementWebServiceServiceSoapBindingService;

// Keeps three decimals even when they are zeros: 2 becomes "2.000" and 0.0004 becomes "0.000".
std::string* NewNumber(struct soap* soap, double value) { return NewString(soap, os::FormatNumber("%.3f", value)); }

// Copies the filters in request order. The order counts: the attribute filter's values become the
// keys, and replies list their values in that key order.
std::vector<AuditService::Filter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<AuditService::Filter> filters;
    for (const ns1__dimFilter* f : list) {
        // The list holds pointers, so a null entry is passed over before it is read; the request
        // then acts as if that filter was not sent.
        if (!f) continue;
        AuditService::Filter filter{platform_server::FromClientUtf8(f->filterName), f->NFilterMode, {}};
        for (const std::string& value : f->vctFact) filter.values.push_back(platform_server::FromClientUtf8(&value));
        filters.push_back(std::move(filter));
    }
    return filters;
}

// One entry per chosen key: the value, or the value per square metre (none without an area).
std::vector<ns1__itemAttrVal*> Values(struct soap* soap, const std::vector<std::string>& keys,
                                      const std::vector<double>& values, double perArea = 1.0)
{
    std::vector<ns1__itemAttrVal*> list;
    // Without an area the list stays empty instead of dividing by zero, so a reader must not
    // expect as many entries here as in the plain list.
    if (perArea <= 0) return list;
    // Needs values to be as long as keys, which Summarise ensures by sizing qty and amount to the
    // key count. A key without facts in the group still gets an entry, "0.000".
    for (size_t k = 0; k < keys.size(); ++k) {
        auto* v = soap_new_ns1__itemAttrVal(soap);
        v->strProjAttr = NewString(soap, keys[k]);
        // With 500 as the value and 250 as the area the text is "2.000"; the default area of 1
        // leaves the value as it is.
        v->strVal = NewNumber(soap, values[k] / perArea);
        list.push_back(v);
    }
    return list;
}

// A text field of a request, or none (nullptr); a parameter of this type is not deduced from its argument.
template <class Request>
using TextField = std::string* std::enable_if_t<true, Request>::*;

// Answers a grouped report over the request's filters and text field, handing each group to `fill`.
template <class Request, class Fill>
int Grouped(struct soap* soap, const Request* rq, Report report, TextField<Request> text, Fill fill)
{
    // A report without a text field passes nullptr for `text`. That works because Request is
    // deduced from `rq` alone; nullptr has no member-pointer type to deduce it from.
    return Answer<AuditService>(
        soap, rq,
        [&](AuditService& half, const std::string& sid) {
            // The member pointer is tested first, as applying a null one to the request is
            // undefined behaviour.
            return half.Summarise(sid, report, FiltersOf(rq->vDimFilters), FromClientUtf8(text ? rq->*text : nullptr));
        },
        [&](auto& grouped) {
            // Groups arrive in the order of their first matching fact. `fill` also gets the whole
            // result, because the keys and the area belong to the report and not to a group.
            for (const auto& g : grouped.groups) fill(g, grouped);
        });
}

// The index is the column's place in the report's SELECT in kReportQueries, so reordering columns
// there means changing the indices here. An index past the report's texts throws
// std::out_of_range.
std::string* Text(struct soap* soap, const AuditService::Group& g, size_t i) { return NewString(soap, g.texts.at(i)); }

// The budget kind of a discipline ("土建" gives "土建预算"), as the series kinds read; empty stays empty.
std::string* BudgetKind(struct soap* soap, const std::string& discipline)
{
    // An empty discipline gets no suffix, or the reply would show a bare "预算".
    return NewString(soap, discipline.empty() ? discipline : discipline + "预算");
}

}  // namespace

int Service::getDepartArea(ns1__getDepartArea* rq, ns1__getDepartAreaResponse& rs)
{
    return Answer<AuditService>(
        soap, rq, [&](AuditService& half, const std::string& sid) { return half.AreasOf(sid, rq->deptId); },
        [&](auto& areas) {
            // No value means that none of the department's series visible to the caller has an
            // area row; return_ is then not set. Areas that add up to zero are still a value and
            // are sent as "0".
            if (areas) {
                rs.return_ = soap_new_ns1__auditDepartArea(soap);
                // These texts are already formatted by AreaText without trailing zeros, so 1111.5
                // is sent as "1111.5" and not through NewNumber as "1111.500".
                rs.return_->totalArea = NewString(soap, areas->total);
                rs.return_->tjProjArea = NewString(soap, areas->tj);
                rs.return_->gjProjArea = NewString(soap, areas->gj);
                rs.return_->azProjArea = NewString(soap, areas->az);
            }
        });
}

// The analysis type is compared with the rows' kind as it stands. An unknown one therefore gives
// an empty list, where an unknown tab of other reports gives a fault.
int Service::getTJSWLReportData(ns1__getTJSWLReportData* rq, ns1__getTJSWLReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::TJSWL, &ns1__getTJSWLReportData::analysisType,
                   [&](const auto& g, const auto& all) {
                       auto* r = soap_new_ns1__tjSwlReportItem(soap);
                       r->strName = Text(soap, g, 0);
                       r->strUnit = Text(soap, g, 1);
                       r->strSpec = Text(soap, g, 2);
                       r->qtyVct = Values(soap, all.keys, g.qty);
                       r->m2QtyVct = Values(soap, all.keys, g.qty, all.area);
                       rs.return_.push_back(r);
                   });
}

int Service::getLapTargetReportData(ns1__getLapTargetReportData* rq, ns1__getLapTargetReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::Lap, nullptr, [&](const auto& g, const auto& all) {
        auto* r = soap_new_ns1__lapTargetReportItem(soap);
        r->strLapType = Text(soap, g, 0);
        // The query casts the diameter to text so that it can be part of the group's key; here it
        // becomes a number again. std::stod throws on a text that does not start with one.
        r->FDiameter = static_cast<float>(std::stod(g.texts.at(1)));
        // The quantity of this report is the lap count, which the query puts in the quantity
        // column.
        r->qtyVct = Values(soap, all.keys, g.qty);
        rs.return_.push_back(r);
    });
}

// Takes no report text: the query itself picks the annex rows, which the material report leaves
// out for its empty choice too.
int Service::getAzAnnexReportData(ns1__getAzAnnexReportData* rq, ns1__getAzAnnexReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::AzAnnex, nullptr, [&](const auto& g, const auto& all) {
        auto* r = soap_new_ns1__azAnnexReportItem(soap);
        r->strProfession = Text(soap, g, 0);
        r->strComponent = Text(soap, g, 1);
        r->strComName = Text(soap, g, 2);
        r->strCharacterist = Text(soap, g, 3);
        r->strUnit = Text(soap, g, 4);
        r->qtyVct = Values(soap, all.keys, g.qty);
        rs.return_.push_back(r);
    });
}

namespace {

// The series' total of a rebar or unit-project report: rebar weights, or item amounts.
template <class Request, class Response>
int UnitProjTargets(struct soap* soap, const Request* rq, Report report, TextField<Request> tab, Response& rs)
{
    return Grouped(soap, rq, report, tab, [&](const auto& g, const auto& all) {
        // The report is tested before the tab is read, since GJMaster comes with a null `tab`. On
        // "gjProj" Summarise reads the rebar rows, whose price is 0, so their amounts would all be
        // zero and the weights in qty are used.
        const bool amounts = report == Report::UnitProjTarget && FromClientUtf8(rq->*tab) != "gjProj";
        auto* r = soap_new_ns1__unitProjTargetReportItem(soap);
        // Summarise keeps a group per series for these reports, so the id holds for the whole
        // group. In other reports it is just the series of the group's first fact.
        r->unitProjId = static_cast<int>(g.series);
        r->strProjName = Text(soap, g, 0);
        r->strProjType = Text(soap, g, 1);
        r->qtyVct = Values(soap, all.keys, amounts ? g.amount : g.qty);
        // The area is the sum over all series of the request, not this series' own. With series of
        // 100 and 300 square metres, an amount of 800 in the first gives "2.000", not "8.000".
        r->m2QtyVct = Values(soap, all.keys, amounts ? g.amount : g.qty, all.area);
        rs.return_.push_back(r);
    });
}

}  // namespace

// Gives the same rows as getUnitProjTargetReportData does for the tab "gjProj".
int Service::getGJMasterReportData(ns1__getGJMasterReportData* rq, ns1__getGJMasterReportDataResponse& rs)
{
    return UnitProjTargets(soap, rq, Report::GJMaster, nullptr, rs);
}

int Service::getUnitProjTargetReportData(ns1__getUnitProjTargetReportData* rq,
                                         ns1__getUnitProjTargetReportDataResponse& rs)
{
    return UnitProjTargets(soap, rq, Report::UnitProjTarget, &ns1__getUnitProjTargetReportData::reportType, rs);
}

// Rows are sorted by grade within a series, not across them: if the first series has grades 1 and
// 3 and the second adds 2, the groups come as 1, 3, 2.
int Service::getGjQtyReportData(ns1__getGjQtyReportData* rq, ns1__getGjQtyReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::GjQty, nullptr, [&](const auto& g, const auto& all) {
        auto* r = soap_new_ns1__gjQtyReportItem(soap);
        r->IGrade = std::stoi(g.texts.at(0));
        r->strFloor = Text(soap, g, 1);
        r->qtyVct = Values(soap, all.keys, g.qty);
        rs.return_.push_back(r);
    });
}

// Groups by grade and diameter alone, so the same pair on several floors or in several series is
// summed into one record.
int Service::getGjGradeAndDiameterReportData(ns1__getGjGradeAndDiameterReportData* rq,
                                             ns1__getGjGradeAndDiameterReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::GjGradeDiameter, nullptr, [&](const auto& g, const auto& all) {
        auto* r = soap_new_ns1__gjGradeAndDiameterReportItem(soap);
        r->IGrade = std::stoi(g.texts.at(0));
        r->FDiameter = static_cast<float>(std::stod(g.texts.at(1)));
        r->qtyVct = Values(soap, all.keys, g.qty);
        r->m2QtyVct = Values(soap, all.keys, g.qty, all.area);
        rs.return_.push_back(r);
    });
}

int Service::getGjComponentReportData(ns1__getGjComponentReportData* rq, ns1__getGjComponentReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::GjComponent, nullptr, [&](const auto& g, const auto& all) {
        auto* r = soap_new_ns1__gjComponentReportItem(soap);
        r->strFloor = Text(soap, g, 0);
        r->strComponent = Text(soap, g, 1);
        r->strMetaComponent = Text(soap, g, 2);
        r->qtyVct = Values(soap, all.keys, g.qty);
        r->m2QtyVct = Values(soap, all.keys, g.qty, all.area);
        rs.return_.push_back(r);
    });
}

// A level's items may differ in unit, so amounts are sent rather than quantities: 10 at 5.5 and 4
// at 20 give "135.000". The discipline is part of the group, so with all disciplines chosen a
// level can appear once for each.
int Service::getLevelTargetReportData(ns1__getLevelTargetReportData* rq, ns1__getLevelTargetReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::Level, &ns1__getLevelTargetReportData::reportType,
                   [&](const auto& g, const auto& all) {
                       auto* r = soap_new_ns1__levelTargetReportItem(soap);
                       r->strLevel = Text(soap, g, 0);
                       r->strLevelCode = Text(soap, g, 1);
                       r->strProjType = BudgetKind(soap, g.texts.at(2));
                       r->qtyVct = Values(soap, all.keys, g.amount);
                       r->m2QtyVct = Values(soap, all.keys, g.amount, all.area);
                       rs.return_.push_back(r);
                   });
}

// An empty report type takes everything but the annex rows, "xhlReport" and "superHighReport"
// narrow it to one kind, and any other text is a fault.
int Service::getAzMaterialTargetReportData(ns1__getAzMaterialTargetReportData* rq,
                                           ns1__getAzMaterialTargetReportDataResponse& rs)
{
    return Grouped(soap, rq, Report::AzMaterial, &ns1__getAzMaterialTargetReportData::reportType,
                   [&](const auto& g, const auto& all) {
                       auto* r = soap_new_ns1__azMaterialTargetReportItem(soap);
                       r->strProfession = Text(soap, g, 0);
                       r->strComponent = Text(soap, g, 1);
                       r->strMetaComponent = Text(soap, g, 2);
                       r->strComName = Text(soap, g, 3);
                       r->strCalName = Text(soap, g, 4);
                       r->strCharacterist = Text(soap, g, 5);
                       r->strUnit = Text(soap, g, 6);
                       r->strComIndex = Text(soap, g, 7);
                       r->qtyVct = Values(soap, all.keys, g.qty);
                       rs.return_.push_back(r);
                   });
}

namespace {

// The bill texts of an item (Report::QtyAndPrice order) into a reply record.
template <class Item>
void SetItemTexts(struct soap* soap, Item* r, const std::vector<std::string>& texts)
{
    // The flag was cast to text by the query; anything but "1" counts as not set.
    r->isQD = texts.at(0) == "1" ? 1 : 0;
    r->strCode = NewString(soap, texts.at(1));
    r->strProjName = NewString(soap, texts.at(2));
    r->strCharacterist = NewString(soap, texts.at(3));
    r->strUnit = NewString(soap, texts.at(4));
    r->strProjType = BudgetKind(soap, texts.at(5));
    r->strLevel = NewString(soap, texts.at(6));
    r->strLevelCode = NewString(soap, texts.at(7));
}

}  // namespace

// One bean per chosen key that has the item: its quantity and its mean price.
int Service::getDeptQDDEQtyAndPrice(ns1__getDeptQDDEQtyAndPrice* rq, ns1__getDeptQDDEQtyAndPriceResponse& rs)
{
    return Grouped(soap, rq, Report::QtyAndPrice, &ns1__getDeptQDDEQtyAndPrice::reportType,
                   [&](const auto& g, const auto& all) {
                       auto* r = soap_new_ns1__qdAuditReportItem(soap);
                       SetItemTexts(soap, r, g.texts);
                       // Runs over all keys, so a key without facts for this item still gets a
                       // bean, with quantity and price "0.000".
                       for (size_t k = 0; k < all.keys.size(); ++k) {
                           auto* bean = soap_new_ns1__itemAttrBean(soap);
                           bean->projAttr = NewString(soap, all.keys[k]);
                           bean->qty = NewNumber(soap, g.qty[k]);
                           // The mean is weighted by quantity: 10 at 5 and 30 at 7 give 260 / 40,
                           // so "6.500". A zero quantity has no mean and is sent as 0 instead of
                           // being divided by.
                           bean->price = NewNumber(soap, g.qty[k] != 0 ? g.amount[k] / g.qty[k] : 0.0);
                           r->itemValList.push_back(bean);
                       }
                       rs.return_.push_back(r);
                   });
}

int Service::getDeptQDDEQtyAndPriceByTime(ns1__getDeptQDDEQtyAndPriceByTime* rq,
                                          ns1__getDeptQDDEQtyAndPriceByTimeResponse& rs)
{
    // Rows are not grouped here. An "SLMD" key without a suffix yields two records for an item
    // with both spans, timeType 1 for plan and 2 for actual; a fact with no span yields none.
    return Answer<AuditService>(
        soap, rq,
        [&](AuditService& half, const std::string& sid) {
            return half.TimeRows(sid, FiltersOf(rq->vDimFilters), platform_server::FromClientUtf8(rq->reportType));
        },
        [&](auto& timed) {
            for (const auto& row : timed.rows) {
                auto* r = soap_new_ns1__qdAuditTimeReportItem(soap);
                SetItemTexts(soap, r, row.texts);
                // A month filter selects the spans that touch the month but does not clip them, so
                // these dates can lie outside it.
                r->beginDate = New<time_t>(soap, row.begin);
                r->endDate = New<time_t>(soap, row.end);
                r->strProjAttr = NewString(soap, row.key);
                r->strQty = NewNumber(soap, row.qty);
                r->strPrice = NewNumber(soap, row.price);
                // The total area of all series in the request, repeated in each record.
                r->strSerialProjArea = NewNumber(soap, timed.area);
                r->timeType = NewInt(soap, row.timeType);
                rs.return_.push_back(r);
            }
        });
}

// One point per item, key and time kind: the item's amount (a rebar item's weight) over its span.
int Service::getEVChartData(ns1__getEVChartData* rq, ns1__getEVChartDataResponse& rs)
{
    return Answer<AuditService>(
        soap, rq,
        [&](AuditService& half, const std::string& sid) {
            return half.TimeRows(sid, FiltersOf(rq->vDimFilters), platform_server::FromClientUtf8(rq->reportType));
        },
        [&](auto& timed) {
            // The rebar curve is drawn in tonnes of steel from kilograms (the window divides by 1000): its points
            // are the bills' weights, an item counted in tonnes ("t") times 1000, so it ends at the weights of the
            // tab's grid. A norm weighs the bills' steel again (the rebar half's norms are its bills' rows by
            // diameter) and is no point of it. The other tabs' points are amounts.
            const bool weights = platform_server::FromClientUtf8(rq->reportType) == "gjProj";
            // 2.5 with unit "t" becomes 2500; a quantity in another unit is taken as it is.
            const auto kg = [](const AuditService::TimeRow& row) {
                return row.texts.size() > 4 && row.texts[4] == "t" ? row.qty * 1000 : row.qty;
            };
            for (const auto& row : timed.rows) {
                if (weights && row.texts.at(0) != "1") continue;  // texts as Report::QtyAndPrice: is-bill first
                auto* r = soap_new_ns1__lineChartResult(soap);
                r->beginDate = New<time_t>(soap, row.begin);
                r->endDate = New<time_t>(soap, row.end);
                // Sent as a double, so it is not rounded to three decimals as the text fields are.
                // For a tab other than rebar, 12 at 30.5 gives 366.
                r->FVal = New<double>(soap, weights ? kg(row) : row.qty * row.price);
                // The plan and actual points of one key share this name; timeType tells the two
                // curves apart.
                r->strSeriesName = NewString(soap, row.key);
                r->timeType = NewInt(soap, row.timeType);
                rs.return_.push_back(r);
            }
        });
}

}  // namespace AuditSoap
