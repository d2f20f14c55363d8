#include "ScrutinyData.h"

#include <cwchar>
#include <memory>
#include <type_traits>

#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;
using namespace KVX_SCRUTINY;

namespace {

// The values of a row, in order; one without its attribute key is skipped.
AttrValues Values(const AuditAttrValues& from)
{
    AttrValues values;
    for (const AuditAttrValue& v : from)
        if (!v.strProjAttr.IsEmpty()) values.push_back({v.strProjAttr, v.strVal});
    return values;
}

// A lap count counts from 1 on; "-", an empty text and anything below 1 are no lap.
bool IsLapCount(const CString& text)
{
    const std::wstring s(text);
    return std::wcstod(s.c_str(), nullptr) >= 1.0;
}

std::unique_ptr<EVChartRecord> Convert(const AuditLineChartPoint& p)
{
    return std::unique_ptr<EVChartRecord>(
        new EVChartRecord{p.strSeriesName, p.strReserved, p.strSeriesKey, p.beginDate, p.endDate, p.FVal, p.timeType});
}
std::unique_ptr<UnitProjTarget> Convert(const AuditUnitProjTarget& t)
{
    return std::unique_ptr<UnitProjTarget>(
        new UnitProjTarget{t.unitProjId, t.strProjName, t.strProjType, Values(t.qtyVct), Values(t.m2QtyVct)});
}
std::unique_ptr<TJSWLRow> Convert(const AuditTJSWLItem& i)
{
    return std::unique_ptr<TJSWLRow>(
        new TJSWLRow{i.strName, i.strUnit, i.strSpec, Values(i.qtyVct), Values(i.m2QtyVct)});
}
std::unique_ptr<AzMaterialRow> Convert(const AuditAzMaterialTarget& i)
{
    return std::unique_ptr<AzMaterialRow>(
        new AzMaterialRow{kNoRowColor, i.strProfession, i.strComponent, i.strMetaComponent, i.strComName, i.strCalName,
                          i.strCharacterist, i.strUnit, i.strComIndex, Values(i.qtyVct)});
}
std::unique_ptr<AzAnnexRow> Convert(const AuditAzAnnexItem& i)
{
    return std::unique_ptr<AzAnnexRow>(new AzAnnexRow{kNoRowColor, i.strProfession, i.strComponent, i.strComName,
                                                      i.strCharacterist, i.strUnit, Values(i.qtyVct)});
}
std::unique_ptr<GjComponentRow> Convert(const AuditGjComponentItem& i)
{
    return std::unique_ptr<GjComponentRow>(
        new GjComponentRow{kNoRowColor, i.strFloor, i.strComponent, i.strMetaComponent, Values(i.qtyVct)});
}
std::unique_ptr<GjDiameterRow> Convert(const AuditGjGradeDiameterItem& i)
{
    return std::unique_ptr<GjDiameterRow>(
        new GjDiameterRow{kNoRowColor, CString(), i.IGrade, static_cast<double>(i.FDiameter), Values(i.qtyVct)});
}
std::unique_ptr<GjLapRow> Convert(const AuditLapTarget& i)
{
    AttrValues laps;
    for (AttrValue& v : Values(i.qtyVct))
        if (IsLapCount(v.strVal)) laps.push_back(std::move(v));
    if (laps.empty()) return nullptr;
    return std::unique_ptr<GjLapRow>(new GjLapRow{kNoRowColor, CString(), i.strLapType, i.FDiameter, std::move(laps)});
}
std::unique_ptr<GjQtyRow> Convert(const AuditGjQtyItem& i)
{
    return std::unique_ptr<GjQtyRow>(new GjQtyRow{kNoRowColor, i.IGrade, i.strFloor, CString(), Values(i.qtyVct)});
}
std::unique_ptr<LevelTargetRow> Convert(const AuditLevelTarget& i)
{
    return std::unique_ptr<LevelTargetRow>(new LevelTargetRow{kNoRowColor, CString(), i.strLevel, i.strLevelCode,
                                                              i.strProjType, Values(i.qtyVct), Values(i.m2QtyVct)});
}
void Fill(QtyPriceRecord& r, const AuditQDRecord& i)
{
    r.isQD = i.isQD;
    r.strCode = i.strCode;
    r.strProjName = i.strProjName;
    r.strCharacterist = i.strCharacterist;
    r.strUnit = i.strUnit;
    r.strProjType = i.strProjType;
    r.strLevel = i.strLevel;
    r.strLevelCode = i.strLevelCode;
    r.projAttr = i.strProjAttr;
    r.price = i.price;
    r.qty = i.qty;
    r.total = i.price * i.qty;
}
template <class Record>
std::unique_ptr<Record> ConvertQtyPrice(const AuditQDRecord& i)
{
    auto r = std::make_unique<Record>();
    Fill(*r, i);
    if constexpr (std::is_same_v<Record, QtyPriceTimeRecord>) {
        r->beginDate = i.beginDate;
        r->endDate = i.endDate;
        r->timeType = i.timeType;
    }
    return r;
}

// One report: the filters (and the type text) set, Run, the add-in's records converted into a list
// of our own, appended to the caller's only when the whole call succeeded.
template <class In, class Out, class Source, class Record, class Set, class Conv>
bool Report(const wchar_t* szKey, Set&& set, Conv&& convert, std::vector<Record*>& records)
{
    return CallServ<In, Out>(szKey, set, [&](Out* out) {
        std::vector<Source*> raw;
        out->GetResult(raw);
        std::vector<std::unique_ptr<Record>> mine;
        for (Source* source : raw) {
            std::unique_ptr<Source> owned(source);
            if (auto record = convert(*owned)) mine.push_back(std::move(record));
        }
        for (auto& record : mine) records.push_back(record.release());
        return true;
    });
}

template <class In, class Out, class Source, class Record>
bool Filtered(const wchar_t* szKey, const std::vector<DimFilter>& filters, std::vector<Record*>& records)
{
    return Report<In, Out, Source>(
        szKey, [&](In* in) { in->SetVDimFilters(filters); }, [](const Source& s) { return Convert(s); }, records);
}

template <class In, class Out, class Source, class Record, class Conv>
bool Typed(const wchar_t* szKey, const std::vector<DimFilter>& filters, const CString& strType,
           std::vector<Record*>& records, Conv&& convert)
{
    return Report<In, Out, Source>(
        szKey,
        [&](In* in) {
            const std::wstring type(strType);
            in->SetVDimFilters(filters);
            in->SetReportType(type);
        },
        convert, records);
}

template <class In, class Out, class Source, class Record>
bool Typed(const wchar_t* szKey, const std::vector<DimFilter>& filters, const CString& strType,
           std::vector<Record*>& records)
{
    return Typed<In, Out, Source>(szKey, filters, strType, records, [](const Source& s) { return Convert(s); });
}

}  // namespace

bool CScrutinyData::GetEVChartData(const DimFilters& filters, const CString& strType,
                                   std::vector<EVChartRecord*>& records)
{
    return Typed<ns::IWS_InGetEVChartData, ns::IWS_OutGetEVChartData, AuditLineChartPoint>(ns::kServGetEVChartData,
                                                                                           filters, strType, records);
}

bool CScrutinyData::GetUnitProjTargetReportData(const DimFilters& filters, const CString& strType,
                                                std::vector<UnitProjTarget*>& records)
{
    return Typed<ns::IWS_InGetUnitProjTargetReportData, ns::IWS_OutGetUnitProjTargetReportData, AuditUnitProjTarget>(
        ns::kServGetUnitProjTargetReportData, filters, strType, records);
}

bool CScrutinyData::GetGJMasterReportData(const DimFilters& filters, std::vector<UnitProjTarget*>& records)
{
    return Filtered<ns::IWS_InGetGJMasterReportData, ns::IWS_OutGetGJMasterReportData, AuditUnitProjTarget>(
        ns::kServGetGJMasterReportData, filters, records);
}

bool CScrutinyData::GetTJSWLReportData(const DimFilters& filters, const CString& strAnalysisType,
                                       std::vector<TJSWLRow*>& records)
{
    using In = ns::IWS_InGetTJSWLReportData;
    return Report<In, ns::IWS_OutGetTJSWLReportData, AuditTJSWLItem>(
        ns::kServGetTJSWLReportData,
        [&](In* in) {
            const std::wstring type(strAnalysisType);
            in->SetVDimFilters(filters);
            in->SetAnalysisType(type);
        },
        [](const AuditTJSWLItem& s) { return Convert(s); }, records);
}

bool CScrutinyData::GetAzMaterialTargetReportData(const DimFilters& filters, const CString& strType,
                                                  std::vector<AzMaterialRow*>& records)
{
    return Typed<ns::IWS_InGetAzMaterialTargetReportData, ns::IWS_OutGetAzMaterialTargetReportData,
                 AuditAzMaterialTarget>(ns::kServGetAzMaterialTargetReportData, filters, strType, records);
}

bool CScrutinyData::GetAzAnnexReportData(const DimFilters& filters, std::vector<AzAnnexRow*>& records)
{
    return Filtered<ns::IWS_InGetAzAnnexReportData, ns::IWS_OutGetAzAnnexReportData, AuditAzAnnexItem>(
        ns::kServGetAzAnnexReportData, filters, records);
}

bool CScrutinyData::GetGjComponentReportData(const DimFilters& filters, std::vector<GjComponentRow*>& records)
{
    return Filtered<ns::IWS_InGetGjComponentReportData, ns::IWS_OutGetGjComponentReportData, AuditGjComponentItem>(
        ns::kServGetGjComponentReportData, filters, records);
}

bool CScrutinyData::GetGjGradeAndDiameterReportData(const DimFilters& filters, std::vector<GjDiameterRow*>& records)
{
    return Filtered<ns::IWS_InGetGjGradeAndDiameterReportData, ns::IWS_OutGetGjGradeAndDiameterReportData,
                    AuditGjGradeDiameterItem>(ns::kServGetGjGradeAndDiameterReportData, filters, records);
}

bool CScrutinyData::GetLapTargetReportData(const DimFilters& filters, std::vector<GjLapRow*>& records)
{
    return Filtered<ns::IWS_InGetLapTargetReportData, ns::IWS_OutGetLapTargetReportData, AuditLapTarget>(
        ns::kServGetLapTargetReportData, filters, records);
}

bool CScrutinyData::GetGjQtyReportData(const DimFilters& filters, std::vector<GjQtyRow*>& records)
{
    return Filtered<ns::IWS_InGetGjQtyReportData, ns::IWS_OutGetGjQtyReportData, AuditGjQtyItem>(
        ns::kServGetGjQtyReportData, filters, records);
}

bool CScrutinyData::GetLevelTargetReportData(const DimFilters& filters, const CString& strType,
                                             std::vector<LevelTargetRow*>& records)
{
    return Typed<ns::IWS_InGetLevelTargetReportData, ns::IWS_OutGetLevelTargetReportData, AuditLevelTarget>(
        ns::kServGetLevelTargetReportData, filters, strType, records);
}

bool CScrutinyData::GetDeptQDDEQtyAndPrice(const DimFilters& filters, const CString& strType,
                                           std::vector<QtyPriceRecord*>& records)
{
    return Typed<ns::IWS_InGetDeptQDDEQtyAndPrice, ns::IWS_OutGetDeptQDDEQtyAndPrice, AuditQDRecord>(
        ns::kServGetDeptQDDEQtyAndPrice, filters, strType, records,
        [](const AuditQDRecord& s) { return ConvertQtyPrice<QtyPriceRecord>(s); });
}

bool CScrutinyData::GetDepartArea(int nDeptId, DepartArea& area)
{
    return CallServ<ns::IWS_InGetDepartArea, ns::IWS_OutGetDepartArea>(
        ns::kServGetDepartArea, [&](auto* in) { in->SetDeptId(nDeptId); },
        [&](auto* out) {
            AuditDepartArea got;
            out->GetResult(got);
            area = {got.totalArea, got.tjProjArea, got.gjProjArea, got.azProjArea};
            return true;
        });
}

bool CScrutinyData::GetDeptQDDEQtyAndPriceByTime(const DimFilters& filters, const CString& strType,
                                                 std::vector<QtyPriceTimeRecord*>& records)
{
    return Typed<ns::IWS_InGetDeptQDDEQtyAndPriceByTime, ns::IWS_OutGetDeptQDDEQtyAndPriceByTime, AuditQDRecord>(
        ns::kServGetDeptQDDEQtyAndPriceByTime, filters, strType, records,
        [](const AuditQDRecord& s) { return ConvertQtyPrice<QtyPriceTimeRecord>(s); });
}
