// The add-in against PlatformServer with the demo data, through a recording relay: version 11 (series
// 9 of 预算部, unit projects 4294967407 and 4294967408) as its seed writes it, the analyses over it,
// and what callers without the price right or outside the department get.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcZJ/ZJServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "ZJFixture.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;
using namespace NORQ_WSNS::zj;

namespace {

constexpr const wchar_t* kUnit1 = L"4294967407";
constexpr const wchar_t* kUnit2 = L"4294967408";
constexpr const wchar_t* kBillLib = L"全国清单计价规范2013";
constexpr const wchar_t* kNormLib = L"全国消耗量定额2015";

class ZJServerTest : public AddinTestKit::ServerFixture<ZJServerTest> {
public:
    ZJServerTest() : ServerFixture(L"svczj-server", false, Route::RecordingRelay) {}

protected:
    static std::map<CString, std::vector<ZJQDDEEntry>> Analyse(const wchar_t* type, std::vector<DimFilterEntry> filters,
                                                               int expectRun = 1)
    {
        auto* in = In<IWSInZJQDDEAnalysis>(kServStartZJQDDEAnalysis);
        in->SetStrType(type);
        in->SetVDimFilter(filters);
        std::map<CString, std::vector<ZJQDDEEntry>> byLib;
        EXPECT_EQ(Run(kServStartZJQDDEAnalysis), expectRun);
        if (expectRun == 1) Out<IWSOutZJQDDEAnalysis>(kServStartZJQDDEAnalysis)->GetResult(byLib);
        return byLib;
    }
};

TEST_F(ZJServerTest, TheStructureOfVersion11AndItsModelTrees)
{
    ASSERT_TRUE(SignInAdmin());
    In<IWSInGetZjProjStructInfo>(kServGetZJStruct)->SetProjid(11);
    ASSERT_EQ(Run(kServGetZJStruct), 1);
    Owned<ZJStructNode> nodes;
    Owned<ZJStructRel> rels;
    ASSERT_EQ(Out<IWSOutGetZjProjStructInfo>(kServGetZJStruct)->GetResult(11, nodes.list, rels.list), 1);
    const std::vector<std::pair<CString, int>> expected = {{L"ZJ-11", 1}, {L"ZJ-11-1", 2}, {L"UP-11-1", 3},
                                                           {kUnit1, 4},   {L"UP-11-2", 3}, {kUnit2, 4}};
    ASSERT_EQ(nodes.list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(nodes.list[i]->pk, expected[i].first);
        EXPECT_EQ(nodes.list[i]->prop, expected[i].second);
        EXPECT_EQ(nodes.list[i]->projId, 11);
    }
    EXPECT_EQ(nodes.list[3]->name, L"1号楼土建工程");
    ASSERT_EQ(rels.list.size(), 5u);
    EXPECT_EQ(rels.list[2]->key, kUnit1);
    EXPECT_EQ(rels.list[2]->parKey, L"UP-11-1");

    // A version that is no cost version answers no structure.
    In<IWSInGetZjProjStructInfo>(kServGetZJStruct)->SetProjid(1);
    ASSERT_EQ(Run(kServGetZJStruct), 1);
    EXPECT_EQ(Out<IWSOutGetZjProjStructInfo>(kServGetZJStruct)->GetResult(1, nodes.list, rels.list), 0);

    In<IWSIn_getUnitProjModelType>(kServGetUnitProjModelType)->SetUnitProjKey(kUnit1);
    ASSERT_EQ(Run(kServGetUnitProjModelType), 1);
    std::vector<int> types;
    Out<IWSOut_getUnitProjModelType>(kServGetUnitProjModelType)->GetResult(types);
    EXPECT_EQ(types, (std::vector<int>{1, 3}));

    In<IWSIn_getUnitProjModelTreeInfo_GJ>(kServModelTreeGJ)->SetUnitProjKey(kUnit1);
    ASSERT_EQ(Run(kServModelTreeGJ), 1);
    std::vector<ModelLevelItem> levels;
    Out<IWSOut_getUnitProjModelTreeInfo_GJ>(kServModelTreeGJ)->GetResult(levels);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].lv3, L"KZ1");

    In<IWSIn_getUnitProjModelTreeInfo_AZ_Floor>(kServModelTreeAZFloor)->SetUnitProjKey(kUnit2);
    ASSERT_EQ(Run(kServModelTreeAZFloor), 1);
    std::vector<CString> floors;
    Out<IWSOut_getUnitProjModelTreeInfo_AZ_Floor>(kServModelTreeAZFloor)->GetResult(floors);
    EXPECT_EQ(floors, (std::vector<CString>{L"首层", L"2层", L"屋面"}));

    In<IWSIn_getUnitProjModelTreeInfo_AZ_Sys>(kServModelTreeAZSys)->SetUnitProjKey(kUnit2);
    ASSERT_EQ(Run(kServModelTreeAZSys), 1);
    std::vector<ModelSysItem> systems;
    Out<IWSOut_getUnitProjModelTreeInfo_AZ_Sys>(kServModelTreeAZSys)->GetResult(systems);
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[1].lv2, L"照明系统");

    In<IWSIn_getUnitProjModelTreeInfo_AZ_Prof>(kServModelTreeAZProf)->SetUnitProjKey(kUnit2);
    ASSERT_EQ(Run(kServModelTreeAZProf), 1);
    levels.clear();
    Out<IWSOut_getUnitProjModelTreeInfo_AZ_Prof>(kServModelTreeAZProf)->GetResult(levels);
    EXPECT_EQ(levels.size(), 2u);
    In<IWSIn_getUnitProjModelTreeInfo_TJ>(kServModelTreeTJ)->SetUnitProjKey(kUnit1);
    ASSERT_EQ(Run(kServModelTreeTJ), 1);
    levels.clear();
    Out<IWSOut_getUnitProjModelTreeInfo_TJ>(kServModelTreeTJ)->GetResult(levels);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].lv3, L"矩形柱");
}

TEST_F(ZJServerTest, ItemsLibrariesAndResourcesOfVersion11)
{
    ASSERT_TRUE(SignInAdmin());
    auto* std = In<IWSIn_getUnitProjStdQDItems>(kServGetUnitProjStdQDItems);
    std->SetUnitProjKeyList({kUnit1, kUnit2});
    std->SetLibName(kBillLib);
    ASSERT_EQ(Run(kServGetUnitProjStdQDItems), 1);
    std::vector<UnitProjStdEntry> items;
    Out<IWSOut_getUnitProjStdQDItems>(kServGetUnitProjStdQDItems)->GetResult(items);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].stdLabel, L"010101001");
    EXPECT_EQ(items[0].stdName, L"平整场地");
    EXPECT_EQ(items[0].lvInfo, L"1层φ土方");

    // The bill library: every row, then `same` with no rows once the caller holds them all.
    Owned<ZJQDLibEntry> rows;
    int same = -1;
    auto* lib = In<IWSInGetZJQDLibDetailInfo>(kServGetZJQDLibDetailInfo);
    lib->SetQDLibName(kBillLib);
    ASSERT_EQ(Run(kServGetZJQDLibDetailInfo), 1);
    auto* libOut = Out<IWSOutGetZJQDLibDetailInfo>(kServGetZJQDLibDetailInfo);
    ASSERT_EQ(libOut->GetResult(&same, rows.list), 1);
    EXPECT_EQ(same, 0);
    ASSERT_EQ(rows.list.size(), 6u);
    EXPECT_EQ(rows.list[2]->standardName, L"矩形柱");
    EXPECT_EQ(rows.list[2]->characterist, L"C30商品混凝土");
    EXPECT_EQ(rows.list[2]->libType, L"清单");
    EXPECT_EQ(rows.list[2]->unitProjKey, kUnit1);
    EXPECT_DOUBLE_EQ(rows.list[2]->sumPrice, 42.3 * 610);
    lib->SetRecNum(6);
    ASSERT_EQ(Run(kServGetZJQDLibDetailInfo), 1);
    ASSERT_EQ(libOut->GetResult(&same, rows.list), 1);
    EXPECT_EQ(same, 1);
    EXPECT_TRUE(rows.list.empty());

    Owned<ZJLibEntry> libs;
    In<IWSInGetZjProjLibInfo>(kServGetZjLib)->SetUnitProjKeyList({kUnit1});
    ASSERT_EQ(Run(kServGetZjLib), 1);
    Out<IWSOutGetZjProjLibInfo>(kServGetZjLib)->GetResult(libs.list);
    ASSERT_EQ(libs.list.size(), 2u);
    EXPECT_EQ(libs.list[0]->name, kBillLib);
    EXPECT_EQ(libs.list[0]->libType, L"清单");
    EXPECT_EQ(libs.list[1]->libType, L"定额");

    // A Chinese resource type goes as GBK and selects its items.
    auto* xhl = In<IWSInGetXHLItemList>(kServGetXHLItemList);
    xhl->SetProjectID({4294967407LL, 4294967408LL});
    xhl->SetTypeName(L"材料");
    ASSERT_EQ(Run(kServGetXHLItemList), 1);
    Owned<XHLEntry> resources;
    Out<IWSOutGetXHLItemList>(kServGetXHLItemList)->GetResult(resources.list);
    ASSERT_EQ(resources.list.size(), 3u);
    EXPECT_EQ(resources.list[0]->name, L"商品混凝土");
    EXPECT_EQ(resources.list[0]->projResAttr, L"材料");

    In<IWSInGetZJDataType>(kServGetZJDataType)->SetUnitProjKeyList({kUnit1, kUnit2, L"abc"});
    ASSERT_EQ(Run(kServGetZJDataType), 1);
    std::vector<CString> dataTypes;
    Out<IWSOutGetZJDataType>(kServGetZJDataType)->GetResult(dataTypes);
    EXPECT_EQ(dataTypes, (std::vector<CString>{L"ZJQD", L"ZJDE", L"ZJXHL"}));
}

TEST_F(ZJServerTest, TheItemAnalysisSumsPerUnitLibraryAndCode)
{
    ASSERT_TRUE(SignInAdmin());
    const DimFilterEntry units{L"UnitProjKey", L"==", {kUnit1, kUnit2}};
    auto byLib = Analyse(L"ZJDE", {units});
    ASSERT_EQ(byLib.size(), 1u);
    const std::vector<ZJQDDEEntry>& rows = byLib[kNormLib];
    ASSERT_EQ(rows.size(), 4u);
    // 5-11 has items on two floors: one row.
    const ZJQDDEEntry& column = rows[2];
    EXPECT_EQ(column.code, L"5-11");
    EXPECT_EQ(column.unitProjKey, kUnit1);
    EXPECT_DOUBLE_EQ(column.quantities, 6.23);
    EXPECT_NEAR(column.sumPrice, 6.23 * 5200, 1e-6);
    EXPECT_NEAR(column.unitPrice, 5200, 1e-9);
    EXPECT_NEAR(column.rgfPrice + column.clfPrice + column.jxfPrice + column.glfPrice + column.lrPrice + column.sjPrice,
                column.sumPrice, 1e-6);
    EXPECT_EQ(rows[3].unitProjKey, kUnit2);

    // A period and a library narrow it.
    byLib =
        Analyse(L"ZJDE", {units, {L"TimePt", L"<>", {L"2024-05-01", L"2024-05-31"}}, {L"LibName", L"==", {kNormLib}}});
    ASSERT_EQ(byLib[kNormLib].size(), 1u);
    EXPECT_DOUBLE_EQ(byLib[kNormLib][0].quantities, 4.23);
    byLib = Analyse(L"ZJQD", {units, {L"QDDELabel", L"==", {L"010502001", L"031001006"}}});
    ASSERT_EQ(byLib[kBillLib].size(), 2u);
    EXPECT_EQ(byLib[kBillLib][1].name, L"塑料给水管");

    // An unknown dimension or a malformed value is refused, under the operation's label.
    Analyse(L"ZJDE", {{L"楼层", L"==", {L"1"}}}, 0);
    EXPECT_NE(AddinTestKit::FaultLog::Last(Relay()->BaseUrl())
                  .find("Function:startZJQDDEAnalysis\r\nFaultCode:soap-env:client\r\nFaultStr:未知的过滤维度: 楼层"),
              std::string::npos);
    Analyse(L"ZJDE", {{L"TimePt", L"<>", {L"2024-05-01"}}}, 0);

    // The resource analysis: one item per resource, one figure per unit project.
    In<IWSInZJXHLAnalysis>(kServStartZJXHLAnalysis)->SetDimFilters({units});
    ASSERT_EQ(Run(kServStartZJXHLAnalysis), 1);
    Owned<XHLEntry> items;
    Out<IWSOutZJXHLAnalysis>(kServStartZJXHLAnalysis)->GetResult(items.list);
    ASSERT_EQ(items.list.size(), 5u);
    EXPECT_EQ(items.list[0]->name, L"综合工日");
    EXPECT_EQ(items.list[0]->resType, L"人工");
    ASSERT_EQ(items.list[0]->projItems.size(), 2u);
    EXPECT_EQ(items.list[0]->projItems[1]->unitProjKey, 4294967408LL);
    EXPECT_EQ(items.list[0]->projItems[1]->type, "人工");
    EXPECT_DOUBLE_EQ(items.list[0]->projItems[1]->sumPrice, 120 * 120);
}

TEST_F(ZJServerTest, AnAnalysisObjectChoiceNarrowsTheRun)
{
    ASSERT_TRUE(SignInAdmin());
    const DimFilterEntry units{L"UnitProjKey", L"==", {kUnit1, kUnit2}};
    // Labels as library&code (the cost-estimate kinds' keys) and as a bare code unite.
    auto byLib = Analyse(
        L"ZJQD", {units, {L"QDDELabel", L"==", {CString(kBillLib) + L"&010502001", L"031001006", L"无&010502001"}}});
    ASSERT_EQ(byLib[kBillLib].size(), 2u);
    EXPECT_EQ(byLib[kBillLib][0].code, L"010502001");
    byLib = Analyse(L"ZJQD", {units, {L"QDDELabel", L"==", {L"别的库&010502001"}}});
    EXPECT_TRUE(byLib[kBillLib].empty());
    // Resources by code; a code naming nothing, or no code, selects nothing.
    auto resources = [&](std::vector<CString> codes) {
        In<IWSInZJXHLAnalysis>(kServStartZJXHLAnalysis)->SetDimFilters({units, {L"StdResLabel", L"==", codes}});
        EXPECT_EQ(Run(kServStartZJXHLAnalysis), 1);
        auto items = std::make_unique<Owned<XHLEntry>>();
        Out<IWSOutZJXHLAnalysis>(kServStartZJXHLAnalysis)->GetResult(items->list);
        return items;
    };
    In<IWSInZJXHLAnalysis>(kServStartZJXHLAnalysis)->SetDimFilters({units});
    ASSERT_EQ(Run(kServStartZJXHLAnalysis), 1);
    Owned<XHLEntry> all;
    Out<IWSOutZJXHLAnalysis>(kServStartZJXHLAnalysis)->GetResult(all.list);
    ASSERT_GE(all.list.size(), 2u);
    auto two = resources({all.list[0]->code, all.list[1]->code, L"没有的编码"});
    ASSERT_EQ(two->list.size(), 2u);
    EXPECT_EQ(two->list[1]->code, all.list[1]->code);
    EXPECT_TRUE(resources({L"没有的编码"})->list.empty());
    EXPECT_TRUE(resources({})->list.empty());
}

TEST_F(ZJServerTest, RightsDepartmentsAndPrices)
{
    // estimator is in 预算部 but holds no price right: the rows come with every price 0.
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    auto byLib = Analyse(L"ZJQD", {{L"UnitProjKey", L"==", {kUnit1}}});
    ASSERT_EQ(byLib[kBillLib].size(), 4u);
    for (const ZJQDDEEntry& row : byLib[kBillLib]) {
        EXPECT_GT(row.quantities, 0);
        for (double price : {row.unitPrice, row.sumPrice, row.rgfPrice, row.clfPrice, row.jxfPrice, row.glfPrice,
                             row.lrPrice, row.sjPrice})
            EXPECT_EQ(price, 0);
    }
    Owned<ZJQDLibEntry> rows;
    int same = 0;
    auto* lib = In<IWSInGetZJQDLibDetailInfo>(kServGetZJQDLibDetailInfo);
    lib->SetQDLibName(kBillLib);
    lib->SetRecNum(0);
    ASSERT_EQ(Run(kServGetZJQDLibDetailInfo), 1);
    Out<IWSOutGetZJQDLibDetailInfo>(kServGetZJQDLibDetailInfo)->GetResult(&same, rows.list);
    ASSERT_FALSE(rows.list.empty());
    EXPECT_EQ(rows.list[0]->unitPrice, 0);
    EXPECT_GT(rows.list[0]->quantities, 0);

    // 张工 is in 工程部: series 9 is not theirs.
    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    EXPECT_TRUE(Analyse(L"ZJQD", {{L"UnitProjKey", L"==", {kUnit1}}}).empty());
    In<IWSInGetZjProjStructInfo>(kServGetZJStruct)->SetProjid(11);
    ASSERT_EQ(Run(kServGetZJStruct), 1);
    Owned<ZJStructNode> nodes;
    Owned<ZJStructRel> rels;
    EXPECT_EQ(Out<IWSOutGetZjProjStructInfo>(kServGetZJStruct)->GetResult(11, nodes.list, rels.list), 0);

    // Without 打开工程 every call is refused, without a box.
    ASSERT_TRUE(SignIn(L"guest", L"guest123", L"1002"));
    m_boxes.clear();
    In<IWSIn_getUnitProjModelType>(kServGetUnitProjModelType)->SetUnitProjKey(kUnit1);
    EXPECT_EQ(Run(kServGetUnitProjModelType), 0);
    EXPECT_NE(AddinTestKit::FaultLog::Last(Relay()->BaseUrl()).find("FaultStr:Permission denied"), std::string::npos);
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
