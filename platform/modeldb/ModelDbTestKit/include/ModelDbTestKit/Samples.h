#pragma once

#include "ModelDbTestKit/ModelBuilder.h"
#include "QVIMModel/QVIMComponentType.h"

// Small models of each discipline for tests: every kind of record, few rows.
namespace ModelDbTestKit::Samples {

inline Curve Line(double x1, double y1, double x2, double y2) { return {89, {{x1, y1, 0}, {x2, y2, 0}}}; }

inline Model Civil()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_TJ;
    m.projectGuid = L"7F0C33A1B1E24C2A9D3E5F6A7B8C9D01";
    m.versions = {{1, "3.0", "23.1.0"}};
    m.floors = {
        {L"F0", L"0", L"基础层", {L"1", 0}, {L"1500", 4}, {L"-1.5", 1}, {L"-1.45", 1}, {L"0", 1}, {L"420.5", 6}},
        {L"F1", L"1", L"首层", {L"1", 0}, {L"3600", 4}, {L"0", 1}, {L"0.05", 1}, {L"3.6", 1}, {L"410", 6}},
        {L"F3", L"3,5", L"标准层", {L"3", 0}, {L"3000", 4}, {L"3.6", 1}, {L"3.65", 1}, {L"6.6", 1}, {L"400", 6}}};
    m.grids = {{L"轴网1",
                std::nullopt,
                {{L"A", Line(0, 0, 0, 30000)},
                 {L"1", Line(0, 0, 30000, 0)},
                 {L"1/A", Curve{92, {{0, 1000, 0}, {15000, 1000, 0}, {30000, 1200, 0}}}},
                 {L"R", Curve{97, {{0, 0, 0}, {5000, 5000, 0}, {10000, 0, 0}, {5000, 0, 0}}}},
                 {L"C", Curve{83, {{0, 0, 0}, {10000, 0, 0}, {5000, 0, 0}}}},
                 {L"O", Curve{85, {{0, 0, 0}, {2000, 2000, 0}, {0, 0, 0}, {2000, 0, 0}}}},
                 {L"  ", Line(1, 1, 2, 2)},
                 {L"N", std::nullopt}}},
               {L"屋面轴网", std::wstring(L"F3"), {{L"W1", Line(0, 0, 100, 0)}}}};
    m.floorAxisLines = {{L"F1", L"1-1", Line(0, 500, 30000, 500)}, {L"F3", L"3-1", Line(0, 600, 100, 600)}};

    Component wall = MakeComponent(L"W1", L"F1", 0, 1001, L"墙1", L"结构\\墙\\墙1", L"", L"", false);
    wall.text = L"Q1";
    wall.handle = L"1A2B";
    wall.attributes.values = {{1, {{12, L"240"}, {3, L"3600"}}}, {-1, {{100, L"C30"}}}};
    wall.attributes.user = {{{0, L"墙模板"}, {4, L"墙1"}, {1, L"甲"}}, {{0, L"墙模板"}, {4, L"墙1"}, {1, L"乙"}}};
    Component door = MakeComponent(L"D1", L"F1", 6, 1007, L"门1", L"装饰\\门\\门1", L"", L"W1", true);
    Component column = MakeComponent(L"C1", L"F3", 0, 1002, L"柱1", L"结构\\柱\\柱1");
    Component instance = MakeComponent(L"I1", L"F1", 0, 3106, L"实例1", L"结构\\实例\\实例1", L"墙模板");
    Component depChild = MakeComponent(L"I1-a", L"F1", 0, 1001, L"子墙", L"结构\\墙\\子墙", L"", L"", true);
    Component freeChild = MakeComponent(L"I1-b", L"F1", 0, 1002, L"子柱", L"结构\\柱\\子柱");
    instance.children = {depChild, freeChild};
    Component section1 = MakeComponent(L"S1", L"F1", 0, 1210, L"施工段1", L"施工段1");
    section1.attributes.values = {{-1, {{7, L"主体"}}}};
    Component section2 = MakeComponent(L"S2", L"F3", 0, 1210, L"施工段2", L"施工段2");
    m.components = {wall, door, column, instance, section1, section2};

    Template wallTemplate = MakeTemplate(L"墙模板", 0, 1001, L"墙模板文本");
    wallTemplate.attributes.values = {{1, {{12, L"200"}}}};
    wallTemplate.parts = {MakePart(L"部件A", L"A文本", 0, 1003), MakePart(L"部件B", L"B文本", 6, 1004)};
    wallTemplate.parts[0].attributes.values = {{1, {{3, L"500"}}}};
    m.templates = {MakeTemplate(L"柱模板", 0, 1002, L"柱模板文本"), wallTemplate};
    m.libSettings = {
        {0, L"G-QD", L"清单库2013", L"t3", L"清单库备用", L"G-DE0", L"定额库0", L"q3", L"7", L"定额备用0"},
        {1, L"G-QD", L"清单库2013", L"t3", L"清单库备用", L"G-DE1", L"定额库1", L"q3", L"8", L"定额备用1"}};
    m.billModels = {L"清单库2013"};
    m.quotaModels = {L"定额库0", L"定额库1"};
    return m;
}

inline Model Installation()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_AZ;
    m.versions = {{2, "3.0", "23.0.0"}};
    m.floors = {MakeFloor(L"A1", L"1", L"首层"), MakeFloor(L"A2", L"2", L"二层")};
    Component lead = MakeComponent(L"L1", L"A1", 1, 3105, L"L1", L"给排水\\引线");
    lead.relations = {{L"Lead", L"P1"}, {L"Lead", L"P2"}, {L"Other", L"P1"}};
    m.components = {lead, MakeComponent(L"P1", L"A1", 1, 3001, L"G-P1", L"给排水\\管道\\DN100"),
                    MakeComponent(L"P2", L"A1", 1, 3001, L"G-P2", L"给排水\\管道\\DN50"),
                    MakeComponent(L"E1", L"A2", 2, 3004, L"G-E1", L"电气\\灯具\\吸顶灯")};
    m.resultFloors = {{L"首层", L"1"}, {L"二层", L"2"}};
    m.resultRows = {{0, 5, {L"首层", L"h1", L"", L"", L"定额库0"}},
                    {0, 6, {L"二层", L"h2"}},
                    {4, 0, {L"首层", L"P1", L"P2", L"", L"x"}}};
    return m;
}

inline Model Rebar()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_GJ;
    m.floors = {MakeFloor(L"G1", L"1", L"首层")};
    m.components = {MakeComponent(L"S1", L"G1", 0, 1210, L"施工段1", L"施工段1")};
    m.folders = {
        {1LL, 0LL, 1LL, std::wstring(L"1"), std::wstring(L"myfloor"), std::wstring(L""), std::wstring(L"首层")}};
    m.listComponents = {{7LL, 1LL, 2LL, std::wstring(L"KZ1"), std::wstring(L"piccom")}};
    m.sameComponents = {{7LL, 8LL, std::wstring(L"a"), std::wstring(L"B")}};
    for (int i = 0; i < 5; ++i) {
        ListRow bar(30, Field(std::wstring()));
        for (int n : {0, 2, 3, 4, 5, 12, 13, 14, 15, 28}) bar[n] = 0LL;
        for (int n : {1, 9, 10, 11}) bar[n] = 0.0;
        bar[0] = 7LL;
        bar[1] = 12.0 + i;
        bar[2] = static_cast<long long>(i == 1 ? 0x200 : i == 2 ? 0x400 : 0);
        bar[6] = std::wstring(L"接头个数") + std::to_wstring(i) + L"\v";
        bar[9] = 1.2345 * i;
        bar[28] = 1LL;
        bar[29] = std::wstring(i ? L"柱" : L"");
        m.rebars.push_back(bar);
    }
    return m;
}

inline Model Revit()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_REVIT;
    m.floors = {MakeFloor(L"R1", L"1", L"1F")};
    Template t = MakeTemplate(L"T-1", 0, 4001, L"基本墙");
    t.parameters.properties = {{12, {L"墙", L"Walls"}}};
    t.parameters.list = {{{8, L"尺寸标注"}, {4, L"长度"}, {1, L"3000"}},
                         {{8, L"标识数据"}, {4, L""}, {0, L"注释"}, {9, L"01"}}};
    m.templates = {t, MakeTemplate(L"T-2", 0, 4002, L"无参数")};
    Component e = MakeComponent(L"E-1", L"R1", 0, 4001, L"墙-1");
    e.text = L"墙 基本墙";
    e.templateKey = L"T-1";
    e.parameters.list = {{{8, L"材质和装饰"}, {4, L"材质"}, {1, L"混凝土"}}};
    m.components = {e, MakeComponent(L"E-2", L"R1", 0, 4002, L"柱-1")};
    return m;
}

}  // namespace ModelDbTestKit::Samples
