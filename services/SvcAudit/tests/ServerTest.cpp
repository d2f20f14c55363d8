// The add-in against PlatformServer with the demo data, through a recording relay: every key
// against the seed, the report rules, and who may ask.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <memory>

#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcAudit/AuditServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// The demo series: 1 civil works, 2 installation, 3 rebar, all of 工程部 (department 1) in 1001.
constexpr const wchar_t* kDept = L"1";
constexpr const wchar_t* kCivil = L"1";
constexpr const wchar_t* kInstall = L"2";
constexpr const wchar_t* kRebar = L"3";

// The department's report narrowed to one of its series, as the audit window's drill-down asks.
std::vector<AuditDimFilter> For(const wchar_t* series, std::vector<std::wstring> keys)
{
    return {{L"deptid", 1, {kDept}}, {L"ProjAttr", 1, std::move(keys)}, {L"proxyid", 1, {series}}};
}
// The whole department, as the audit window's tabs ask.
std::vector<AuditDimFilter> ForDept(std::vector<std::wstring> keys)
{
    return {{L"deptid", 1, {kDept}}, {L"ProjAttr", 1, std::move(keys)}};
}

template <class Rec>
using Owned = std::vector<std::unique_ptr<Rec>>;

class AuditServerTest : public AddinTestKit::ServerFixture<AuditServerTest> {
public:
    AuditServerTest() : ServerFixture(L"svcaudit-server", false, Route::RecordingRelay) {}

protected:
    // Sets the filters (and the text) of `key`'s input I, runs it and takes its records.
    template <class I, class O, class Rec>
    static Owned<Rec> Report(const wchar_t* key, const std::vector<AuditDimFilter>& filters,
                             void (I::*setText)(const std::wstring&) = nullptr, const wchar_t* text = L"")
    {
        I* in = In<I>(key);
        in->SetVDimFilters(filters);
        if (setText) (in->*setText)(text);
        Owned<Rec> owned;
        if (Run(key) != 1) return owned;
        std::vector<Rec*> raw;
        EXPECT_TRUE(Out<O>(key)->GetResult(raw));
        for (Rec* r : raw) owned.emplace_back(r);
        return owned;
    }
    static CString Value(const AuditAttrValues& values, const wchar_t* key)
    {
        for (const AuditAttrValue& v : values)
            if (v.strProjAttr == key) return v.strVal;
        return L"(none)";
    }
    // The last fault record of a call through the relay (other test programs log into the same file).
    static std::string LastFaultRecord() { return AddinTestKit::FaultLog::Last(Relay()->BaseUrl()); }
};

// The department's areas sum its series' areas, each discipline under its own column.
TEST_F(AuditServerTest, TheFourAreasOfADepartment)
{
    ASSERT_TRUE(SignInAdmin());
    In<IWS_InGetDepartArea>(kServGetDepartArea)->SetDeptId(1);
    ASSERT_EQ(Run(kServGetDepartArea), 1);
    AuditDepartArea area;
    ASSERT_TRUE(Out<IWS_OutGetDepartArea>(kServGetDepartArea)->GetResult(area));
    // 工程部 files civil, installation and rebar series among others; each column sums its kind.
    const double total = std::wcstod(area.totalArea.GetString(), nullptr),
                 tj = std::wcstod(area.tjProjArea.GetString(), nullptr),
                 gj = std::wcstod(area.gjProjArea.GetString(), nullptr),
                 az = std::wcstod(area.azProjArea.GetString(), nullptr);
    EXPECT_GE(tj, 1111.5);  // series 1's area among them
    EXPECT_GT(gj, 0);
    EXPECT_GT(az, 0);
    EXPECT_GE(total, tj + gj + az - 1e-6);
    EXPECT_NE(HeadOf(Relay()->LastRequest()).find("\r\nCookie: KVXSESSIONID="), std::string::npos);
    // Another enterprise's department has no areas for this caller.
    In<IWS_InGetDepartArea>(kServGetDepartArea)->SetDeptId(100000);
    ASSERT_EQ(Run(kServGetDepartArea), 1);
    ASSERT_TRUE(Out<IWS_OutGetDepartArea>(kServGetDepartArea)->GetResult(area));
    EXPECT_EQ(area.totalArea, L"");
}

// A tab's report covers every series of the department: one unit-project row per series.
TEST_F(AuditServerTest, TheDepartmentsReportsCoverAllItsSeries)
{
    ASSERT_TRUE(SignInAdmin());
    auto units = Report<IWS_InGetUnitProjTargetReportData, IWS_OutGetUnitProjTargetReportData, AuditUnitProjTarget>(
        kServGetUnitProjTargetReportData, ForDept({L"SLYS-SLMD"}), &IWS_InGetUnitProjTargetReportData::SetReportType,
        L"total");
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0]->unitProjId, 1);
    EXPECT_EQ(units[1]->unitProjId, 2);
    EXPECT_EQ(units[2]->unitProjId, 3);
    for (const wchar_t* tab : {L"tjProj", L"gjProj", L"azProj"})
        EXPECT_FALSE((Report<IWS_InGetLevelTargetReportData, IWS_OutGetLevelTargetReportData, AuditLevelTarget>(
                          kServGetLevelTargetReportData, ForDept({L"SLYS-SLMD"}),
                          &IWS_InGetLevelTargetReportData::SetReportType, tab))
                         .empty())
            << tab;
    auto rebar = Report<IWS_InGetGJMasterReportData, IWS_OutGetGJMasterReportData, AuditUnitProjTarget>(
        kServGetGJMasterReportData, ForDept({L"SLYS-SLMD"}));
    ASSERT_EQ(rebar.size(), 1u);
    EXPECT_EQ(rebar[0]->unitProjId, 3);
}

// Level amounts per key, the items with one bean per key, and the per-area values. The civil series' items
// are its civil-works data: the quantities and prices the data import and the analyses show for the same
// item (矩形柱 under CB: 120.65, the import window's quantity of it), each side and key of them.
TEST_F(AuditServerTest, CivilReportsSumTheSeriesItemsPerKey)
{
    ASSERT_TRUE(SignInAdmin());
    auto levels = Report<IWS_InGetLevelTargetReportData, IWS_OutGetLevelTargetReportData, AuditLevelTarget>(
        kServGetLevelTargetReportData, For(kCivil, {L"SLYS-SLMD", L"SLSG-ZB"}),
        &IWS_InGetLevelTargetReportData::SetReportType, L"tjProj");
    // 土石方工程, 混凝土工程, 砌筑工程, 门窗工程: the chapters of the civil data, bills and norms together.
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0]->strLevel, L"建筑工程φ土石方工程");
    EXPECT_EQ(levels[0]->strProjType, L"土建预算");  // the budget kind of the discipline
    // 平整场地 500 × 4.5, 挖一般土方 830 × 28, their norms 500 × 3.2 and 830 × 12.
    EXPECT_EQ(Value(levels[0]->qtyVct, L"SLYS-SLMD"), L"37050.000");
    EXPECT_EQ(Value(levels[3]->qtyVct, L"SLYS-SLMD"), L"27648.000");  // 木质门 86.4 × 320
    EXPECT_EQ(Value(levels[0]->m2QtyVct, L"SLYS-SLMD"), L"33.333");   // 37050 / 1111.5
    EXPECT_EQ(levels[0]->qtyVct.size(), 2u);
    // The rebar tab selects no civil item.
    EXPECT_TRUE((Report<IWS_InGetLevelTargetReportData, IWS_OutGetLevelTargetReportData, AuditLevelTarget>(
                     kServGetLevelTargetReportData, For(kCivil, {L"SLYS-SLMD"}),
                     &IWS_InGetLevelTargetReportData::SetReportType, L"gjProj"))
                    .empty());

    auto items = Report<IWS_InGetDeptQDDEQtyAndPrice, IWS_OutGetDeptQDDEQtyAndPrice, AuditQDRecord>(
        kServGetDeptQDDEQtyAndPrice, For(kCivil, {L"SLYS-SLMD", L"SLYS-ZB", L"SLSG-CB"}),
        &IWS_InGetDeptQDDEQtyAndPrice::SetReportType, L"total");
    ASSERT_EQ(items.size(), 54u);  // ten bills and eight norms, three keys each
    EXPECT_EQ(items[12]->strProjName, L"矩形柱");
    EXPECT_EQ(items[12]->strProjAttr, L"SLYS-SLMD");
    EXPECT_EQ(items[12]->isQD, 1);
    EXPECT_EQ(items[12]->qty, 120.0);  // its rows' plans, 42 + 40 + 38
    EXPECT_EQ(items[12]->price, 560.0);
    EXPECT_EQ(items[12]->amount, 67200.0);
    EXPECT_EQ(items[13]->strProjAttr, L"SLYS-ZB");
    EXPECT_DOUBLE_EQ(items[13]->qty, 119.7);    // ZB of two of its rows: 41.5 and 40.2 for 42 and 40
    EXPECT_EQ(items[13]->price, 588.0);         // its price under ZB
    EXPECT_DOUBLE_EQ(items[14]->qty, 121.857);  // CB 120.65, the construction side's 1 % more
    EXPECT_EQ(items[14]->price, 532.0);
    EXPECT_EQ(items[30]->isQD, 0);
    EXPECT_EQ(items[30]->strCode, L"A1-1");
    // 平整场地 under CB as the data import shows it: 503 at 4.275 (shown 4.28).
    auto site = Report<IWS_InGetDeptQDDEQtyAndPrice, IWS_OutGetDeptQDDEQtyAndPrice, AuditQDRecord>(
        kServGetDeptQDDEQtyAndPrice, For(kCivil, {L"SLYS-CB"}), &IWS_InGetDeptQDDEQtyAndPrice::SetReportType,
        L"tjProj");
    ASSERT_FALSE(site.empty());
    EXPECT_EQ(site[0]->strCode, L"010101001");
    EXPECT_EQ(site[0]->qty, 503.0);
    EXPECT_EQ(site[0]->price, 4.275);

    auto concrete = Report<IWS_InGetTJSWLReportData, IWS_OutGetTJSWLReportData, AuditTJSWLItem>(
        kServGetTJSWLReportData, For(kCivil, {L"SLYS-SLMD"}), &IWS_InGetTJSWLReportData::SetAnalysisType, L"混凝土");
    // The civil data's concrete: their C30 rows 43 + 56 + 40.5 + 99 m3.
    ASSERT_EQ(concrete.size(), 2u);
    EXPECT_EQ(concrete[0]->strName, L"C30商品混凝土");
    EXPECT_EQ(concrete[0]->strSpec, L"C30");
    EXPECT_EQ(Value(concrete[0]->qtyVct, L"SLYS-SLMD"), L"238.500");
}

// Rows per item, key and time kind; "_Plan" keeps the plan; "month" keeps the spans touching it;
// dates arrive in local time.
TEST_F(AuditServerTest, TimedRowsAndEarnedValuePoints)
{
    ASSERT_TRUE(SignInAdmin());
    auto rows = Report<IWS_InGetDeptQDDEQtyAndPriceByTime, IWS_OutGetDeptQDDEQtyAndPriceByTime, AuditQDRecord>(
        kServGetDeptQDDEQtyAndPriceByTime, For(kCivil, {L"SLYS-SLMD"}),
        &IWS_InGetDeptQDDEQtyAndPriceByTime::SetReportType, L"tjProj");
    ASSERT_EQ(rows.size(), 36u);  // eighteen items, by plan and by actual time
    EXPECT_EQ(rows[0]->timeType, 1);
    EXPECT_EQ(rows[1]->timeType, 2);
    // 平整场地's rows lie in January: its plan spans the month, its actual starts three days later.
    EXPECT_EQ(rows[0]->beginDate.Format(), L"2024-01-01 00:00:00");
    EXPECT_EQ(rows[0]->endDate.Format(), L"2024-01-31 00:00:00");
    EXPECT_EQ(rows[1]->beginDate.Format(), L"2024-01-04 00:00:00");
    EXPECT_EQ(rows[0]->amount, 2250.0);

    auto march = For(kCivil, {L"SLYS-SLMD_Plan"});
    march.push_back({L"month", 1, {L"2024-03"}});
    rows = Report<IWS_InGetDeptQDDEQtyAndPriceByTime, IWS_OutGetDeptQDDEQtyAndPriceByTime, AuditQDRecord>(
        kServGetDeptQDDEQtyAndPriceByTime, march, &IWS_InGetDeptQDDEQtyAndPriceByTime::SetReportType, L"total");
    // The items with rows in March: 矩形柱, 矩形梁, 有梁板, 实心砖墙 and four of their norms.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0]->strProjAttr, L"SLYS-SLMD_Plan");
    EXPECT_EQ(rows[0]->strProjName, L"矩形柱");
    EXPECT_EQ(rows[1]->beginDate.Format(), L"2024-03-01 00:00:00");
    // The audit window writes the month without its leading zero.
    march.back().vctFact = {L"2024-3"};
    EXPECT_EQ(
        (Report<IWS_InGetDeptQDDEQtyAndPriceByTime, IWS_OutGetDeptQDDEQtyAndPriceByTime, AuditQDRecord>(
             kServGetDeptQDDEQtyAndPriceByTime, march, &IWS_InGetDeptQDDEQtyAndPriceByTime::SetReportType, L"total"))
            .size(),
        8u);

    auto points = Report<IWS_InGetEVChartData, IWS_OutGetEVChartData, AuditLineChartPoint>(
        kServGetEVChartData, For(kCivil, {L"SLYS-SLMD_Fact"}), &IWS_InGetEVChartData::SetReportType, L"total");
    ASSERT_EQ(points.size(), 18u);
    EXPECT_EQ(points[0]->strSeriesName, L"SLYS-SLMD_Fact");
    EXPECT_EQ(points[0]->timeType, 2);
    EXPECT_EQ(points[0]->FVal, 2250.0);
    EXPECT_EQ(points[0]->endDate.Format(), L"2024-01-31 00:00:00");
}

// The audit window shows a key's curve ("时间/造价曲线") beside its total (the unit-project rows of the tab):
// the curve's last point is the sum of its points, and it ends where the total stands, for the model's
// two curves and for one of another attribute alike (whose facts came twice, by plan and by actual time,
// and ended the curve at twice the total), on every tab: the rebar tab's curves and grid in kg (drawn in
// tonnes), under the keys the window asks its grid for (the model's without a time kind, which the rebar
// weights have none of), the others' in amounts. The rebar curves ended near 360 t beside the grid's 35.25 t.
TEST_F(AuditServerTest, EachCurveEndsAtTheTotalBesideIt)
{
    ASSERT_TRUE(SignInAdmin());
    const std::vector<std::wstring> timed = {L"SLYS-SLMD_Plan", L"SLYS-SLMD_Fact", L"SLYS-CB", L"SLYS-ZB", L"SLSG-JS"};
    const std::vector<std::wstring> asked = {L"SLYS-SLMD", L"SLYS-CB", L"SLYS-ZB", L"SLSG-JS"};
    const struct {
        const wchar_t* tab;
        const std::vector<std::wstring>& keys;
        double tolerance;  // within the rounding of the facts' three decimals
    } tabs[] = {
        {L"total", timed, 0.01 * 3}, {L"tjProj", timed, 0.01 * 3}, {L"azProj", timed, 0.01 * 3}, {L"gjProj", asked, 5}};
    for (const auto& t : tabs) {
        auto units = Report<IWS_InGetUnitProjTargetReportData, IWS_OutGetUnitProjTargetReportData, AuditUnitProjTarget>(
            kServGetUnitProjTargetReportData, ForDept(t.keys), &IWS_InGetUnitProjTargetReportData::SetReportType,
            t.tab);
        auto points = Report<IWS_InGetEVChartData, IWS_OutGetEVChartData, AuditLineChartPoint>(
            kServGetEVChartData, ForDept(t.keys), &IWS_InGetEVChartData::SetReportType, t.tab);
        ASSERT_FALSE(units.empty()) << os::text::ToUtf8(t.tab);
        ASSERT_FALSE(points.empty()) << os::text::ToUtf8(t.tab);
        for (const std::wstring& key : t.keys) {
            const std::string what = os::text::ToUtf8(t.tab) + " " + os::text::ToUtf8(key);
            double total = 0;
            for (const auto& unit : units) total += std::wcstod(Value(unit->qtyVct, key.c_str()).GetString(), nullptr);
            std::map<int, double> curves;  // by time kind: the model's key without one is drawn twice
            for (const auto& point : points)
                if (point->strSeriesName == key.c_str()) curves[point->timeType] += point->FVal;
            EXPECT_GT(total, 0) << what;
            EXPECT_FALSE(curves.empty()) << what;
            for (const auto& [kind, curve] : curves) EXPECT_NEAR(curve, total, t.tolerance) << what << " " << kind;
        }
    }
}

TEST_F(AuditServerTest, RebarAndInstallationReports)
{
    ASSERT_TRUE(SignInAdmin());
    auto grades =
        Report<IWS_InGetGjGradeAndDiameterReportData, IWS_OutGetGjGradeAndDiameterReportData, AuditGjGradeDiameterItem>(
            kServGetGjGradeAndDiameterReportData, For(kRebar, {L"SLYS-SLMD"}));
    // The rebar data's 15 specifications (grades 1 to 3, diameters 8 to 25), which weigh what the rebar
    // collection analysis sums them to: 35.25 t.
    ASSERT_EQ(grades.size(), 15u);
    EXPECT_EQ(grades[2]->IGrade, 1);
    EXPECT_EQ(grades[2]->FDiameter, 12.5);
    EXPECT_EQ(grades[14]->IGrade, 3);
    EXPECT_EQ(grades[14]->FDiameter, 25.0);
    double kg = 0;
    for (const auto& g : grades) kg += std::wcstod(Value(g->qtyVct, L"SLYS-SLMD").GetString(), nullptr);
    EXPECT_NEAR(kg, 35250.0, 1e-6);

    // The lap of 0.4 is below one lap: that row is dropped by the add-in.
    auto laps = Report<IWS_InGetLapTargetReportData, IWS_OutGetLapTargetReportData, AuditLapTarget>(
        kServGetLapTargetReportData, For(kRebar, {L"SLYS-SLMD"}));
    ASSERT_EQ(laps.size(), 4u);
    EXPECT_EQ(laps[3]->strLapType, L"直螺纹");

    auto master = Report<IWS_InGetGJMasterReportData, IWS_OutGetGJMasterReportData, AuditUnitProjTarget>(
        kServGetGJMasterReportData, For(kRebar, {L"SLYS-SLMD"}));
    ASSERT_EQ(master.size(), 1u);
    EXPECT_EQ(master[0]->unitProjId, 3);
    EXPECT_EQ(master[0]->strProjType, L"钢筋预算");  // the series kind
    EXPECT_EQ(Value(master[0]->qtyVct, L"SLYS-SLMD"), L"35250.000");
    // The rebar curve is drawn in tonnes from kilograms: its points are the timed bills' weights in kg (the items
    // count in tonnes), not their amounts. They were the tonnes, which the window drew as 0.36 t for 360 t. The
    // norms, which weigh the bills' steel again, are no points (the curve ended at twice the grid's weights).
    const auto fact = For(kRebar, {L"SLYS-SLMD_Fact"});
    auto weights = Report<IWS_InGetEVChartData, IWS_OutGetEVChartData, AuditLineChartPoint>(
        kServGetEVChartData, fact, &IWS_InGetEVChartData::SetReportType, L"gjProj");
    auto timed = Report<IWS_InGetDeptQDDEQtyAndPriceByTime, IWS_OutGetDeptQDDEQtyAndPriceByTime, AuditQDRecord>(
        kServGetDeptQDDEQtyAndPriceByTime, fact, &IWS_InGetDeptQDDEQtyAndPriceByTime::SetReportType, L"gjProj");
    std::vector<const AuditQDRecord*> bills;
    for (const auto& t : timed)
        if (t->isQD == 1) bills.push_back(t.get());
    ASSERT_FALSE(weights.empty());
    ASSERT_LT(bills.size(), timed.size());  // the detail report lists the norms too
    ASSERT_EQ(weights.size(), bills.size());
    for (size_t i = 0; i < bills.size(); ++i) {
        EXPECT_EQ(bills[i]->strUnit, L"t");
        EXPECT_DOUBLE_EQ(weights[i]->FVal, bills[i]->qty * 1000);
        EXPECT_NE(bills[i]->qty, bills[i]->amount);
    }

    // A drill-down names processed sources of the department; a series outside it is refused.
    std::vector<AuditDimFilter> drill = For(kRebar, {L"SLYS-SLMD"});
    drill.back().vctFact = {L"100000"};
    In<IWS_InGetGjQtyReportData>(kServGetGjQtyReportData)->SetVDimFilters(drill);
    EXPECT_EQ(Run(kServGetGjQtyReportData), 0);
    EXPECT_NE(LastFaultRecord().find("FaultStr:过滤值无效: 100000"), std::string::npos) << LastFaultRecord();

    auto materials =
        Report<IWS_InGetAzMaterialTargetReportData, IWS_OutGetAzMaterialTargetReportData, AuditAzMaterialTarget>(
            kServGetAzMaterialTargetReportData, For(kInstall, {L"SLYS-SLMD"}),
            &IWS_InGetAzMaterialTargetReportData::SetReportType, L"xhlReport");
    // The installation data's consumption materials, the pipe of its rows 201 m (30 + m in months 1 to 6).
    ASSERT_EQ(materials.size(), 4u);
    EXPECT_EQ(materials[0]->strComName, L"给水管");
    EXPECT_EQ(materials[0]->strCharacterist, L"DN25");
    EXPECT_EQ(Value(materials[0]->qtyVct, L"SLYS-SLMD"), L"201.000");
    // The materials come from several specialties.
    std::vector<CString> professions;
    for (const auto& m : materials) professions.push_back(m->strProfession);
    EXPECT_EQ(professions, (std::vector<CString>{L"给排水", L"给排水", L"电气", L"电气"}));
    auto annexes = Report<IWS_InGetAzAnnexReportData, IWS_OutGetAzAnnexReportData, AuditAzAnnexItem>(
        kServGetAzAnnexReportData, For(kInstall, {L"SLYS-SLMD", L"SLSG-JS"}));
    // The installation data's accessories at their actual sums (三通: 69 planned, 72 fitted).
    ASSERT_EQ(annexes.size(), 4u);
    EXPECT_EQ(annexes[1]->strComName, L"三通");
    EXPECT_EQ(Value(annexes[1]->qtyVct, L"SLYS-SLMD"), L"72.000");
    EXPECT_EQ(annexes[3]->strProfession, L"消防");
}

// Each discipline's spans cross at least three quarters, so its curves have three periods by quarter.
TEST_F(AuditServerTest, EachDisciplinesSpansCrossThreeQuarters)
{
    ASSERT_TRUE(SignInAdmin());
    for (const wchar_t* tab : {L"tjProj", L"gjProj", L"azProj"}) {
        auto rows = Report<IWS_InGetDeptQDDEQtyAndPriceByTime, IWS_OutGetDeptQDDEQtyAndPriceByTime, AuditQDRecord>(
            kServGetDeptQDDEQtyAndPriceByTime, ForDept({L"SLYS-SLMD"}),
            &IWS_InGetDeptQDDEQtyAndPriceByTime::SetReportType, tab);
        ASSERT_FALSE(rows.empty()) << tab;
        CString last;
        for (const auto& r : rows) last = std::max(last, CString(r->endDate.Format()));
        EXPECT_GE(last, CString(L"2024-07-01")) << tab;  // from March (first quarter) into the third
    }
}

// Every key answers the administrator with the seed's rows.
TEST_F(AuditServerTest, EveryKeyAnswersFromTheSeed)
{
    ASSERT_TRUE(SignInAdmin());
    const auto keys = std::vector<std::wstring>{L"SLYS-SLMD"};
    EXPECT_FALSE((Report<IWS_InGetUnitProjTargetReportData, IWS_OutGetUnitProjTargetReportData, AuditUnitProjTarget>(
                      kServGetUnitProjTargetReportData, For(kRebar, keys),
                      &IWS_InGetUnitProjTargetReportData::SetReportType, L"gjProj"))
                     .empty());
    EXPECT_FALSE((Report<IWS_InGetGjComponentReportData, IWS_OutGetGjComponentReportData, AuditGjComponentItem>(
                      kServGetGjComponentReportData, For(kRebar, keys)))
                     .empty());
    auto weights = Report<IWS_InGetGjQtyReportData, IWS_OutGetGjQtyReportData, AuditGjQtyItem>(kServGetGjQtyReportData,
                                                                                               For(kRebar, keys));
    ASSERT_EQ(weights.size(), 12u);  // the rebar data's 3 grades on its 4 floors
    EXPECT_EQ(weights[0]->IGrade, 1);
}

// Two services run on two threads at once, each with its own context: no crosstalk.
TEST_F(AuditServerTest, TwoServicesOnTwoThreadsKeepTheirOwnAnswers)
{
    ASSERT_TRUE(SignInAdmin());
    auto laps = [] {
        for (int i = 0; i < 20; ++i)
            if (Report<IWS_InGetLapTargetReportData, IWS_OutGetLapTargetReportData, AuditLapTarget>(
                    kServGetLapTargetReportData, For(kRebar, {L"SLYS-SLMD"}))
                    .size() != 4)
                return false;
        return true;
    };
    auto weights = [] {
        for (int i = 0; i < 20; ++i)
            if (Report<IWS_InGetGjQtyReportData, IWS_OutGetGjQtyReportData, AuditGjQtyItem>(
                    kServGetGjQtyReportData, For(kRebar, {L"SLYS-SLMD", L"SLSG-CB"}))
                    .size() != 12)
                return false;
        return true;
    };
    auto other = std::async(std::launch::async, laps);
    EXPECT_TRUE(weights());
    EXPECT_TRUE(other.get());
}

TEST_F(AuditServerTest, UnknownFiltersAndMalformedValuesAreClientFaults)
{
    ASSERT_TRUE(SignInAdmin());
    const std::pair<AuditDimFilter, const char*> cases[] = {
        {{L"楼层", 1, {L"1"}}, "未知的过滤维度: 楼层"},
        {{L"deptid", 1, {L"1a"}}, "过滤值无效: 1a"},
        {{L"ProjAttr", 1, {L"SLYS-ZB_Plan"}}, "过滤值无效: SLYS-ZB_Plan"},
        {{L"month", 1, {L"2024-13"}}, "过滤值无效: 2024-13"},
        {{L"proxyid", 1, {L"x"}}, "过滤值无效: x"},
    };
    for (const auto& [filter, text] : cases) {
        In<IWS_InGetGjQtyReportData>(kServGetGjQtyReportData)->SetVDimFilters({filter});
        EXPECT_EQ(Run(kServGetGjQtyReportData), 0);
        const std::string record = LastFaultRecord();
        EXPECT_NE(
            record.find(std::string("Function:getGjQtyReportData\r\nFaultCode:soap-env:client\r\nFaultStr:") + text),
            std::string::npos)
            << record;
    }
    // An unknown report type is refused the same way.
    auto* level = In<IWS_InGetLevelTargetReportData>(kServGetLevelTargetReportData);
    level->SetVDimFilters(For(kCivil, {L"SLYS-SLMD"}));
    level->SetReportType(L"zjProj");
    EXPECT_EQ(Run(kServGetLevelTargetReportData), 0);
    EXPECT_NE(LastFaultRecord().find("FaultCode:soap-env:client\r\nFaultStr:未知的报表类型: zjProj"),
              std::string::npos);
}

// Without 与价相关 (estimator, 张工) every audit key is refused: "Permission denied", no box.
TEST_F(AuditServerTest, CallersWithoutThePriceRightAreRefusedEveryKey)
{
    const std::vector<std::pair<const wchar_t*, const char*>> keys = {
        {kServGetEVChartData, "getEVChartData"},
        {kServGetGJMasterReportData, "getGJMasterReportData"},
        {kServGetUnitProjTargetReportData, "getUnitProjTargetReportData"},
        {kServGetTJSWLReportData, "getTJSWLReportData"},
        {kServGetAzMaterialTargetReportData, "getAzMaterialTargetReportData"},
        {kServGetAzAnnexReportData, "getAzAnnexReportData"},
        {kServGetGjComponentReportData, "getGjComponentReportData"},
        {kServGetGjGradeAndDiameterReportData, "getGjGradeAndDiameterReportData"},
        {kServGetLapTargetReportData, "getLapTargetReportData"},
        {kServGetGjQtyReportData, "getGjQtyReportData"},
        {kServGetLevelTargetReportData, "getLevelTargetReportData"},
        {kServGetDeptQDDEQtyAndPrice, "getDeptQDDEQtyAndPrice"},
        {kServGetDeptQDDEQtyAndPriceByTime, "getDeptQDDEQtyAndPriceByTime"},
        {kServGetDepartArea, "getDepartArea"},
    };
    for (const auto& [user, password] : {std::pair{L"estimator", L"estimator123"}, std::pair{L"张工", L"zhang123"}}) {
        ASSERT_TRUE(SignIn(user, password, L"1001"));
        for (const auto& [key, label] : keys) {
            SCOPED_TRACE(label);
            EXPECT_EQ(Run(key), 0);
            const std::string record = LastFaultRecord();
            EXPECT_NE(record.find(std::string("Function:") + label +
                                  "\r\nFaultCode:soap-env:server\r\nFaultStr:Permission denied"),
                      std::string::npos)
                << record;
        }
    }
    EXPECT_EQ(TKVX_TOOLBOX::DealSoapFault(L"", L"getEVChartData", L"soap-env:server", L"Permission denied", true),
              Serv_Ret::ePermissionDenied);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_posts.empty());
}

}  // namespace
