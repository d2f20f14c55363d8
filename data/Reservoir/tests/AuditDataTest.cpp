// The audit reports' data through the audit add-in against PlatformServer's demo series, and a stub
// that plays answers the seed does not hold.
#include <gtest/gtest.h>

#include <functional>

#include "Reservoir/IScrutinyData.h"
#include "SignInFixture.h"

using namespace KVX_SCRUTINY;

namespace {

using Filters = std::vector<DimFilter>;

// The demo department 1 (工程部) files the civil, installation and rebar series; "proxyid" narrows its
// report to one of them, as the audit window's drill-down asks.
Filters SeriesFilters(const wchar_t* series, std::vector<std::wstring> keys)
{
    return {{L"deptid", 1, {L"1"}}, {L"ProjAttr", 1, std::move(keys)}, {L"proxyid", 1, {series}}};
}

// Calls a report slot with a list that already holds one record of the caller: the number of records
// it appended, or -1 when it answered false and left the list as it was (-2: it answered false and
// touched the list).
template <class R, class Call>
int Appended(Call call)
{
    std::vector<R*> list{new R};
    R* const mine = list.front();
    const bool ok = call(list);
    const int n = ok ? static_cast<int>(list.size()) - 1 : (list.size() == 1 && list.front() == mine ? -1 : -2);
    FreeRecords(list);
    return n;
}

struct AuditCase {
    const char* slot;
    const wchar_t* series;  // demo series 1 civil works, 2 installation, 3 rebar
    std::vector<std::wstring> keys;
    std::function<int(IScrutinyData*, const Filters&)> call;
};

const std::vector<AuditCase>& AuditCases()
{
    static const std::vector<AuditCase> cases = {
        {"GetEVChartData",
         L"1",
         {L"SLYS-SLMD_Fact"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<EVChartRecord>([&](auto& l) { return s->GetEVChartData(f, L"total", l); });
         }},
        {"GetUnitProjTargetReportData",
         L"3",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<UnitProjTarget>([&](auto& l) { return s->GetUnitProjTargetReportData(f, L"gjProj", l); });
         }},
        {"GetGJMasterReportData",
         L"3",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<UnitProjTarget>([&](auto& l) { return s->GetGJMasterReportData(f, l); });
         }},
        {"GetTJSWLReportData",
         L"1",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<TJSWLRow>([&](auto& l) { return s->GetTJSWLReportData(f, L"混凝土", l); });
         }},
        {"GetAzMaterialTargetReportData",
         L"2",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<AzMaterialRow>([&](auto& l) { return s->GetAzMaterialTargetReportData(f, L"", l); });
         }},
        {"GetAzAnnexReportData",
         L"2",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<AzAnnexRow>([&](auto& l) { return s->GetAzAnnexReportData(f, l); });
         }},
        {"GetGjComponentReportData",
         L"3",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<GjComponentRow>([&](auto& l) { return s->GetGjComponentReportData(f, l); });
         }},
        {"GetGjGradeAndDiameterReportData",
         L"3",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<GjDiameterRow>([&](auto& l) { return s->GetGjGradeAndDiameterReportData(f, l); });
         }},
        {"GetLapTargetReportData",
         L"3",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<GjLapRow>([&](auto& l) { return s->GetLapTargetReportData(f, l); });
         }},
        {"GetGjQtyReportData",
         L"3",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<GjQtyRow>([&](auto& l) { return s->GetGjQtyReportData(f, l); });
         }},
        {"GetLevelTargetReportData",
         L"1",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<LevelTargetRow>([&](auto& l) { return s->GetLevelTargetReportData(f, L"tjProj", l); });
         }},
        {"GetDeptQDDEQtyAndPrice",
         L"1",
         {L"SLYS-SLMD", L"SLYS-ZB"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<QtyPriceRecord>([&](auto& l) { return s->GetDeptQDDEQtyAndPrice(f, L"total", l); });
         }},
        {"GetDeptQDDEQtyAndPriceByTime",
         L"1",
         {L"SLYS-SLMD"},
         [](IScrutinyData* s, const Filters& f) {
             return Appended<QtyPriceTimeRecord>(
                 [&](auto& l) { return s->GetDeptQDDEQtyAndPriceByTime(f, L"total", l); });
         }},
    };
    return cases;
}

}  // namespace

// Admin holds both audit rights and gets records from every report; estimator holds neither and gets
// false with the caller's list as it was.
TEST_F(SignInFixture, EveryAuditReportAnswersAdminAndRefusesEstimator)
{
    IScrutinyData* audit = GetScrutinyDataInterface();
    ASSERT_NE(audit, nullptr);
    EXPECT_EQ(GetScrutinyDataInterface(), audit);
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    for (const AuditCase& c : AuditCases()) EXPECT_GT(c.call(audit, SeriesFilters(c.series, c.keys)), 0) << c.slot;
    DepartArea area{L"a", L"b", L"c", L"d"};
    ASSERT_TRUE(audit->GetDepartArea(1, area));
    EXPECT_NE(area.totalArea, L"a");
    // The department files series of all three disciplines: each column sums its kind.
    EXPECT_NE(area.gjProjArea, L"0");
    EXPECT_NE(area.azProjArea, L"0");

    m_boxes.clear();
    ASSERT_EQ(SignIn(L"estimator", L"estimator123", L"1001"), kLoginSuccess);
    for (const AuditCase& c : AuditCases()) EXPECT_EQ(c.call(audit, SeriesFilters(c.series, c.keys)), -1) << c.slot;
    area = {L"a", L"b", L"c", L"d"};
    EXPECT_FALSE(audit->GetDepartArea(1, area));
    EXPECT_EQ(area.totalArea, L"a");
    EXPECT_EQ(area.azProjArea, L"d");
}

// The records are the add-in's converted: values without their key skipped, lap counts below 1 and the
// rows left without any dropped, total = price x quantity; the four area texts emptied before they
// are set. The request carries the filters and the type as the caller gave them, also empty.
TEST_F(SignInFixture, AuditRecordsAreConvertedAndEmptyFiltersGoOutEmpty)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    IScrutinyData* audit = GetScrutinyDataInterface();
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    const std::string laps =
        "<ns1:getLapTargetReportDataResponse>"
        "<return><FDiameter>12</FDiameter><qtyVct><strProjAttr>SLYS-SLMD</strProjAttr><strVal>0.5</strVal></qtyVct>"
        "<qtyVct><strProjAttr>SLSG-SLMD</strProjAttr><strVal>-</strVal></qtyVct><strLapType>绑扎</strLapType></return>"
        "<return><FDiameter>16</FDiameter><qtyVct><strProjAttr>SLYS-SLMD</strProjAttr><strVal>3</strVal></qtyVct>"
        "<qtyVct><strProjAttr>SLSG-SLMD</strProjAttr><strVal></strVal></qtyVct>"
        "<qtyVct><strVal>9</strVal></qtyVct>"
        "<qtyVct><strProjAttr>SLYS-CB</strProjAttr><strVal>1</strVal></qtyVct><strLapType>直螺纹</strLapType></return>"
        "</ns1:getLapTargetReportDataResponse>";
    stub.Push(SoapAnswer("auditService", laps));
    std::vector<GjLapRow*> lapRows;
    ASSERT_TRUE(audit->GetLapTargetReportData({}, lapRows));
    ASSERT_EQ(lapRows.size(), 1u);
    EXPECT_EQ(lapRows[0]->lapType, L"直螺纹");
    EXPECT_FLOAT_EQ(lapRows[0]->diameter, 16.0f);
    EXPECT_EQ(lapRows[0]->rowColor, kNoRowColor);
    ASSERT_EQ(lapRows[0]->values.size(), 2u);
    EXPECT_EQ(lapRows[0]->values[0].strVal, L"3");
    EXPECT_EQ(lapRows[0]->values[1].strProjAttr, L"SLYS-CB");
    FreeRecords(lapRows);
    std::string body = TestKit::LoopbackHttpServer::BodyOf(stub.LastRequest());
    EXPECT_NE(body.find("<ns1:getLapTargetReportData></ns1:getLapTargetReportData>"), std::string::npos) << body;

    stub.Push(SoapAnswer(
        "auditService",
        "<ns1:getDeptQDDEQtyAndPriceResponse><return><isQD>1</isQD>"
        "<itemValList><price>2.5</price><projAttr>SLYS-ZB</projAttr><qty>4</qty></itemValList><strCode>010101</strCode>"
        "</return></ns1:getDeptQDDEQtyAndPriceResponse>"));
    std::vector<QtyPriceRecord*> items;
    const bool priced = audit->GetDeptQDDEQtyAndPrice({}, L"", items);
    body = TestKit::LoopbackHttpServer::BodyOf(stub.LastRequest());
    EXPECT_NE(body.find("<ns1:getDeptQDDEQtyAndPrice><reportType></reportType></ns1:getDeptQDDEQtyAndPrice>"),
              std::string::npos)
        << body;
    ASSERT_TRUE(priced);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->projAttr, L"SLYS-ZB");
    EXPECT_DOUBLE_EQ(items[0]->total, 10.0);
    FreeRecords(items);

    stub.Push(SoapAnswer("auditService",
                         "<ns1:getDepartAreaResponse><return><totalArea>12.5</totalArea></return>"
                         "</ns1:getDepartAreaResponse>"));
    DepartArea area{L"a", L"b", L"c", L"d"};
    ASSERT_TRUE(audit->GetDepartArea(7, area));
    EXPECT_EQ(area.totalArea, L"12.5");
    EXPECT_EQ(area.tjProjArea, L"");
    EXPECT_EQ(area.azProjArea, L"");
    body = TestKit::LoopbackHttpServer::BodyOf(stub.LastRequest());
    EXPECT_NE(body.find("<deptId>7</deptId>"), std::string::npos) << body;

    // A failing call (404) leaves the list alone.
    std::vector<GjQtyRow*> rows{new GjQtyRow};
    EXPECT_FALSE(audit->GetGjQtyReportData(SeriesFilters(L"3", {L"SLYS-SLMD"}), rows));
    EXPECT_EQ(rows.size(), 1u);
    FreeRecords(rows);
}
