#include "ModelStory/Story.h"
#include "ModelStory/CivilLibraries.h"
#include "ModelStory/InstallLibraries.h"
#include "ModelStory/StoryScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <stdexcept>
#include <string>

#include "PlatformServer/ProjectSeed.h"
#include "PlatformServer/ProjectService.h"
#include "QVIMModel/QVIMComponentType.h"
#include "os/TextCodec.h"

namespace ModelFixtureGen {

using namespace ModelDbTestKit;

bool Options::Has(const std::string& v) const
{
    for (const std::string& x : variants)
        if (x == v) return true;
    return false;
}

std::string Options::Value(const std::string& prefix) const
{
    for (const std::string& x : variants)
        if (x.rfind(prefix, 0) == 0) return x.substr(prefix.size());
    return {};
}

namespace {

// Attribute numbers of the attribute key table that the story's models use.
enum Attr {
    kHeight = 10,
    kThickness = 11,
    kDepth = 13,
    kLength = 14,
    kWidth = 15,
    kVolume = 16,
    kArea = 18,
    kConcreteGrade = kConcreteGradeAttr,
    kMortarGrade = 1006,
    kCSCategory = 8011,
    kSlopingType = 9005,
    kSlopingValue = 9006,
    kConduitDiameter = 20001,
    kThicknessOfProtection = 20004,
    kConduitPress = 20005,
};

std::wstring W(const std::string& s) { return os::text::FromUtf8(s); }
std::wstring N(long long n) { return std::to_wstring(n); }

std::wstring Fixed(double v, int decimals)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return W(buf);
}

Curve Line(double x1, double y1, double x2, double y2) { return {89, {{x1, y1, 0}, {x2, y2, 0}}}; }

// A model-wide grid of lettered lines along y and numbered lines along x, 6 m apart.
AxisGrid Grid(const std::wstring& name, int letters, int numbers)
{
    AxisGrid grid{name, std::nullopt, {}};
    const double width = 6000.0 * (numbers - 1), depth = 6000.0 * (letters - 1);
    for (int i = 0; i < letters; ++i)
        grid.lines.push_back({std::wstring(1, static_cast<wchar_t>(L'A' + i)), Line(0, 6000.0 * i, width, 6000.0 * i)});
    for (int i = 0; i < numbers; ++i) grid.lines.push_back({N(i + 1), Line(6000.0 * i, 0, 6000.0 * i, depth)});
    return grid;
}

Floor StoryFloor(const std::wstring& id, const std::wstring& code, const std::wstring& name, int count, double heightMm,
                 double bottomM, double areaM2)
{
    Floor f = MakeFloor(id, code, name);
    f.count = {N(count), 0};
    f.height = {Fixed(heightMm, 0), 4};
    f.elev1 = {Fixed(bottomM, 3), 1};
    f.elev2 = {Fixed(bottomM + 0.05, 3), 1};
    f.top = {Fixed(bottomM + heightMm * count / 1000.0, 3), 1};
    f.area = {Fixed(areaM2, 2), 6};
    return f;
}

std::vector<VersionRow> Versions(int productId, const Options& o, const std::string& version)
{
    const std::string row = o.Value("version-row=");
    if (row == "none") return {};
    if (row == "empty") return {{productId, "3.0", std::string()}};
    if (row == "literal") return {{productId, "3.0", std::string("ProductVersion")}};
    return {{productId, "3.0", version}};
}

void Common(Model& m, const Project& p, const Options& o, int productId)
{
    m.projectGuid = W(p.guid);
    m.versions = Versions(productId, o, p.version);
    if (o.Has("schema-v0")) m.schemaVersion = 0;
    const std::string fault = o.Value("fault=");
    if (!fault.empty()) m.faults = {fault};
}

Component Section(const std::wstring& key, const std::wstring& floor, const std::wstring& name,
                  const std::wstring& category)
{
    Component c = MakeComponent(key, floor, 0, QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION, name, name);
    c.attributes.values = {{-1, {{kCSCategory, category}}}};
    return c;
}

// Civil works: five floor records, walls, columns, beams, slabs on every floor, footings and
// earthwork on the foundation, doors and windows in walls, two sections, a template instance.
Model Civil(const Project& p, const Options& o)
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_TJ;
    Common(m, p, o, 1);
    m.floors = {StoryFloor(L"TJ-F0", L"0", L"基础层", 1, 2000, -2.0, 480.5),
                StoryFloor(L"TJ-F1", L"1", L"首层", 1, 3600, 0, 460),
                StoryFloor(L"TJ-F2", L"2", L"第2层", 1, 3000, 3.6, 450),
                StoryFloor(L"TJ-F3", L"3,5", L"标准层", 3, 3000, 6.6, 450),
                StoryFloor(L"TJ-F6", L"6", L"屋面层", 1, 1200, 15.6, 450)};
    AxisGrid grid = Grid(L"主轴网", 4, 6);
    // A secondary axis (a two-point polyline) and an arc whose ends lie on axis 6 between A and D,
    // on the circle of radius 5400 about (30000, 9000): both cross the grid at exact points.
    grid.lines.push_back({L"1/A", Curve{92, {{0, 3000, 0}, {30000, 3000, 0}}}});
    grid.lines.push_back({L"R1", Curve{97, {{30000, 3600, 0}, {35400, 9000, 0}, {30000, 14400, 0}, {30000, 9000, 0}}}});
    m.grids = {grid, {L"屋面轴网", std::wstring(L"TJ-F6"), {{L"W1", Line(0, 9000, 30000, 9000)}}}};
    m.floorAxisLines = {{L"TJ-F1", L"1-1", Line(0, 1500, 30000, 1500)}};
    for (const Floor& f : m.floors) {
        const std::wstring& fid = f.id;
        for (int r = 0; r < o.scale; ++r) {
            const std::wstring s = r ? L"-" + N(r) : L"";
            auto add = [&](const std::wstring& key, int domain, int type, const std::wstring& name,
                           const std::wstring& folder, std::map<int, std::wstring> attrs) -> Component& {
                Component c = MakeComponent(fid + L"-" + key + s, fid, domain, type, name, folder + L"\\" + name);
                c.handle = W(p.guid.substr(1, 8)) + L"-" + c.key;
                c.attributes.values = {{1, std::move(attrs)}};
                m.components.push_back(c);
                return m.components.back();
            };
            if (f.code == L"0") {
                add(L"JC1", 0, 1005, L"独立基础J-1", L"基础",
                    {{kLength, L"2400"}, {kHeight, L"600"}, {kConcreteGrade, L"C30"}, {kVolume, L"5.76"}});
                add(L"TF1", 0, 1006, L"基坑土方1", L"土方",
                    {{kSlopingType, L"1"}, {kSlopingValue, L"30@0.5"}, {kVolume, L"86.4"}});
            }
            for (int w = 1; w <= 4; ++w)
                add(L"Q" + N(w), 0, 1001, L"砖墙Q" + N(w), L"墙",
                    {{kLength, L"6000"},
                     {kThickness, L"240"},
                     {kHeight, L"3000"},
                     {kMortarGrade, L"M5"},
                     {kVolume, L"4.32"}});
            for (int c = 1; c <= 4; ++c)
                add(L"Z" + N(c), 0, 1002, L"框架柱KZ" + N(c), L"柱",
                    {{kWidth, L"500"}, {kDepth, L"500"}, {kHeight, L"3000"}, {kConcreteGrade, L"C30"}});
            for (int b = 1; b <= 3; ++b)
                add(L"L" + N(b), 0, 1003, L"框架梁KL" + N(b), L"梁",
                    {{kLength, L"6000"}, {kWidth, L"250"}, {kHeight, L"600"}, {kConcreteGrade, L"C30"}});
            add(L"B1", 0, 1004, L"现浇板B1", L"板", {{kThickness, L"120"}, {kArea, L"36"}, {kConcreteGrade, L"C25"}});
            Component& door =
                add(L"M1", 6, 1007, L"门M1021", L"门", {{kWidth, L"1000"}, {kHeight, L"2100"}, {kArea, L"2.1"}});
            door.hostKey = fid + L"-Q1" + s;
            door.dependent = true;
            Component& window =
                add(L"C1", 6, 1008, L"窗C1515", L"窗", {{kWidth, L"1500"}, {kHeight, L"1500"}, {kArea, L"2.25"}});
            window.hostKey = fid + L"-Q2" + s;
            window.dependent = true;
        }
    }
    m.components.push_back(Section(L"TJ-S1", L"TJ-F1", L"施工段1", L"主体"));
    m.components.push_back(Section(L"TJ-S2", L"TJ-F2", L"施工段2", L"主体"));
    Component instance = MakeComponent(L"TJ-F1-I1", L"TJ-F1", 0, QVIM::Product::QVIM_COMP_TEMPLATE_INSTANCE,
                                       L"楼梯实例1", L"楼梯\\楼梯实例1", L"楼梯模板");
    Component step = MakeComponent(L"TJ-F1-I1-a", L"TJ-F1", 0, 1004, L"梯段板", L"楼梯\\梯段板", L"", L"", true);
    step.attributes.values = {{1, {{kThickness, L"150"}}}};
    instance.children = {step, MakeComponent(L"TJ-F1-I1-b", L"TJ-F1", 0, 1003, L"梯梁TL1", L"楼梯\\梯梁TL1")};
    m.components.push_back(instance);
    for (int t = 1; t <= 9; ++t) {
        Template tmpl = MakeTemplate(L"构件模板" + N(t), 0, 1000 + (t % 4) + 1, L"模板说明" + N(t));
        tmpl.attributes.values = {{1, {{kHeight, N(3000 + t * 100)}}}};
        m.templates.push_back(tmpl);
    }
    Template stair = MakeTemplate(L"楼梯模板", 0, 1004, L"双跑楼梯");
    stair.parts = {MakePart(L"梯段", L"TB1", 0, 1004), MakePart(L"梯梁", L"TL1", 0, 1003)};
    stair.parts[0].attributes.values = {{1, {{kThickness, L"150"}}}};
    m.templates.push_back(stair);
    const bool quota = o.Has("quota-mode");
    const CivilLibrarySettings& libs = kCivilLibraries;
    m.libSettings = {{quota ? 1 : 0, libs.billGuid, libs.billName, L"GB50854", L"清单库2013", libs.quotaGuid,
                      libs.quotaName, libs.quotaFolder, N(libs.quotaNumber), L"定额库2017"}};
    m.billModels = {libs.billName};
    m.quotaModels = {libs.quotaName};
    // A model without floor records (its components keep their floor ids).
    if (o.Has("no-floors")) m.floors.clear();
    return m;
}

// What an installation component kind gives its result rows: the block type (a type code of the
// main-quantity rules), the type path ("major\minor", one without "\"), the calculation item (by code)
// and the physical quantity's name (the rules' main quantity but for the elbows).
struct InstallKind {
    const wchar_t* key;
    int domain;
    int type;
    const wchar_t* name;
    const wchar_t* attr;  // the path tail: the attribute name the rows give and the catalogue keys
    const wchar_t* blockType;
    const wchar_t* typePath;
    int calcItem;
    const wchar_t* quantityName;
};

const InstallKind kInstallKinds[] = {
    {L"GD", 1, 3001, L"给水管", L"DN100", L"2\\1\\1", L"给排水\\给水系统", 3101, L"管道长度"},
    {L"GD", 1, 3001, L"排水管", L"DN150", L"2\\1\\1", L"给排水\\排水系统", 3101, L"管道长度"},
    {L"FM", 1, 3002, L"闸阀", L"Z41H-16", L"2\\3\\1", L"给排水\\给水系统", 3102, L"构件数量"},
    {L"GJ", 1, 3003, L"弯头", L"90°", L"2\\1\\1", L"给排水\\给水系统", 3199, L"保温体积"},
    {L"DJ", 2, 3004, L"吸顶灯", L"1x32W", L"3\\3\\1", L"电气\\照明系统", 3102, L"构件数量"},
    {L"DX", 2, 3005, L"电线", L"BV-2.5", L"3\\1\\1", L"电气\\照明系统", 3104, L"构件长度"},
    {L"QJ", 2, 3006, L"桥架", L"200x100", L"3\\2\\3", L"电气\\动力系统", 3103, L"桥架长度"},
    {L"FG", 3, 3007, L"送风管", L"630x320", L"4\\3\\2", L"通风", 3105, L"风法兰长度"},
};

// A component a result row names: its floor text, handle and kind.
struct RowTarget {
    std::wstring floorText, handle;
    const InstallKind* kind;
};

// The attribute name a row gives for a kind: the path tail; the wires' name runs on "（跨层…）", which
// the preprocessing cuts for its catalogue look-up.
std::wstring AttributeName(const InstallKind& k)
{
    return std::wstring(k.attr) + (std::wstring(k.key) == L"DX" ? L"（跨层1-3）" : L"");
}

// Installation: three floors, pipes, valves, fittings, lamps, wires, trays, ducts and a lead. The
// result rows name the floors by their codes, but the second floor's rows by its name, which the
// floor list maps to its code; the components by their handles.
Model Installation(const Project& p, const Options& o)
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_AZ;
    Common(m, p, o, 2);
    m.floors = {StoryFloor(L"AZ-F1", L"1", L"首层", 1, 3600, 0, 820),
                StoryFloor(L"AZ-F2", L"2", L"第2层", 1, 3300, 3.6, 800),
                StoryFloor(L"AZ-F3", L"3", L"第3层", 1, 3300, 6.9, 800)};
    // "twin-floor-codes": a fourth floor of the third floor's code (the name the result lists give a floor).
    if (o.Has("twin-floor-codes")) m.floors.push_back(StoryFloor(L"AZ-F4", L"3", L"第4层", 1, 3000, 10.2, 700));
    m.grids = {Grid(L"主轴网", 3, 5)};
    const auto rowFloorText = [](const Floor& f) { return f.code == L"2" ? f.name : f.code; };
    int handleNo = 0;
    std::vector<RowTarget> targets;
    for (const Floor& f : m.floors) {
        for (int r = 0; r < o.scale; ++r) {
            const std::wstring s = r ? L"-" + N(r) : L"";
            for (size_t i = 0; i < std::size(kInstallKinds); ++i) {
                const InstallKind& it = kInstallKinds[i];
                const std::wstring guid = W(p.guid.substr(1, 8)) + N(++handleNo);
                Component c = MakeComponent(f.id + L"-" + it.key + N(static_cast<long long>(i)) + s, f.id, it.domain,
                                            it.type, guid, std::wstring(L"安装\\") + it.name + L"\\" + it.attr);
                std::wstring handle = L"H" + N(1000 + handleNo);
                if (handleNo % 11 == 2) handle += L"$1";
                if (handleNo % 9 == 4) handle = L"*" + handle + L"*";
                c.handle = handle;
                const bool pressureFirst = handleNo % 2 == 0;
                c.attributes.values = {{2, pressureFirst ? std::map<int, std::wstring>{{kConduitPress, L"1.0MPa"},
                                                                                       {kThicknessOfProtection, L"50"}}
                                                         : std::map<int, std::wstring>{{kConduitDiameter, it.attr}}}};
                targets.push_back({rowFloorText(f), handle, &it});
                m.components.push_back(c);
            }
        }
    }
    Component lead =
        MakeComponent(L"AZ-F1-YX1", L"AZ-F1", 1, QVIM::Product::QVIM_COMP_INSTALL_LEAD, L"引线1", L"安装\\引线");
    lead.relations = {{L"Lead", m.components[0].key}, {L"Lead", m.components[1].key}};
    m.components.push_back(lead);
    for (const Floor& f : m.floors) m.resultFloors.push_back({rowFloorText(f), f.code});
    const auto& libs = kInstallLibraries;
    const std::wstring bill = libs.billName, quotaLib = libs.quotaName;
    // "no-bill-model": the project names no bill model.
    m.billModels = o.Has("no-bill-model") ? std::vector<std::wstring>{} : std::vector<std::wstring>{bill};
    m.quotaModels = {quotaLib};
    m.libSettings = {{o.Has("quota-mode") ? 1 : 0, libs.billGuid, bill, libs.billFolder, bill, libs.quotaGuid, quotaLib,
                      libs.quotaFolder, N(libs.quotaNumber), quotaLib}};
    // The first component of a floor without "$" in its handle: the other items' rows name it.
    const auto firstOn = [&](const std::wstring& floorText) -> const RowTarget& {
        for (const RowTarget& t : targets)
            if (t.floorText == floorText && t.handle.find(L'$') == std::wstring::npos) return t;
        return targets.front();
    };
    // The other items (block type "QTXM"): the building areas, the second floor's under its name.
    const struct {
        std::wstring floorText;
        const wchar_t* area;
        const wchar_t* quantity;
    } otherItems[] = {{rowFloorText(m.floors[1]), L"阳台建筑面积", L"6.25"},
                      {m.floors[2].code, L"主体建筑面积", L"12.5"},
                      {m.floors[2].code, L"主体建筑面积", L"7.5"}};
    const int results = 48 * o.scale;
    const auto bills = InstallItemsOf(true), norms = InstallItemsOf(false);
    for (int i = 0; i < results; ++i) {
        const int other = i - (results - static_cast<int>(std::size(otherItems)));
        const RowTarget& target =
            other >= 0 ? firstOn(otherItems[other].floorText) : targets[static_cast<size_t>(i) % targets.size()];
        const InstallKind& kind = *target.kind;
        ResultRow row{0, i % 7, std::vector<std::wstring>(26)};
        row.texts[0] = target.floorText;
        row.texts[1] = target.handle;
        const bool billLevel = i % 2 == 0;
        row.texts[15] = billLevel ? L"1" : L"2";
        if (billLevel) row.texts[16] = i < 2 ? L"其他清单库" : bill;
        else row.texts[4] = quotaLib;
        // "no-bill-model": every fourth bill row names no library; "quota-named-bill": the fifth row's bill
        // library has the quota library's name.
        if (billLevel && o.Has("no-bill-model") && i % 4 == 0) row.texts[16].clear();
        if (i == 4 && o.Has("quota-named-bill")) row.texts[16] = quotaLib;
        // The norm of every row and the bill of a bill row, from the library table in turn (the norm
        // rows take every norm).
        const CivilItem& norm = *norms[static_cast<size_t>(i / 2) % norms.size()];
        row.texts[2] = norm.code;
        row.texts[3] = norm.name;
        row.texts[5] = norm.unit;
        if (billLevel) {
            const CivilItem& billItem = *bills[static_cast<size_t>(i / 2) % bills.size()];
            row.texts[12] = std::wstring(billItem.code) + L"001";
            row.texts[13] = billItem.name;
            row.texts[14] = billItem.unit;
        }
        row.texts[6] = Fixed(1.5 * (i + 1), 3);
        // One bill quantity of the first floor differs, so one block alone changes.
        if (i == 2 && o.Has("changed-row")) row.texts[6] = Fixed(1.5 * (i + 1) + 0.25, 3);
        row.texts[8] = AttributeName(kind);
        row.texts[10] = N(kind.calcItem);
        row.texts[11] = kind.blockType;
        row.texts[17] = kind.typePath;
        row.texts[19] = kind.attr;
        if (other >= 0) {
            row.texts[0] = otherItems[other].floorText;
            row.texts[6] = otherItems[other].quantity;
            row.texts[8] = otherItems[other].area;
            row.texts[10] = N(3106);
            row.texts[11] = L"QTXM";
            row.texts[17] = L"给排水\\其他项目";
            row.texts[19] = L"";
        }
        m.resultRows.push_back(row);
    }
    // S_Result, S_High, Annex and PipeLink rows over the same components, each with its kind's texts.
    const int counts[] = {0, 36, 6, 14, 10};
    for (int kind = 1; kind <= 4; ++kind)
        for (int i = 0; i < counts[kind] * (kind == 1 ? o.scale : 1); ++i) {
            const RowTarget& target = targets[static_cast<size_t>(i) % targets.size()];
            const InstallKind& k = *target.kind;
            const std::wstring quantity = Fixed(0.5 * (i + 1), 2);
            ResultRow row{kind, i % 3, {target.floorText, target.handle, L"项" + N(i + 1)}};
            switch (kind) {
            case 1:  // t4 quantity, t6 attribute name, t8 quantity name, t9 block type, t10 type path, t12 value
            case 2:
                row.texts.resize(kind == 1 ? 19 : 20);
                row.texts[3] = quantity;
                row.texts[4] = L"m";
                row.texts[5] = AttributeName(k);
                row.texts[7] = k.quantityName;
                row.texts[8] = k.blockType;
                row.texts[9] = k.typePath;
                row.texts[11] = i % 4 == 3 ? L"DN80" : k.attr;
                row.texts[kind == 1 ? 15 : 16] = L"超高" + N(i % 2);
                break;
            case 3:  // t3 attribute name, t4 fitting, t5 size, t7 value, t9 unit, t10 type path, t11 block type
                row.texts.resize(11);
                row.texts[2] = AttributeName(k);
                row.texts[3] = i % 2 ? L"管卡" : L"法兰";
                row.texts[4] = L"DN25";
                row.texts[6] = k.attr;
                row.texts[8] = L"个";
                row.texts[9] = k.typePath;
                row.texts[10] = k.blockType;
                break;
            default:  // t3 the link, t4 type path, t5 block type
                row.texts.resize(5);
                row.texts[2] = L"连接" + N(i + 1);
                row.texts[3] = k.typePath;
                row.texts[4] = k.blockType;
                break;
            }
            m.resultRows.push_back(row);
        }
    // "quantities-only": no bill or norm result rows, the physical quantities and the rest kept;
    // "fittings-only": the over-height quantities, fittings and links alone.
    const int dropped = o.Has("fittings-only") ? 1 : o.Has("quantities-only") ? 0 : -1;
    m.resultRows.erase(std::remove_if(m.resultRows.begin(), m.resultRows.end(),
                                      [dropped](const ResultRow& r) { return r.kind <= dropped; }),
                       m.resultRows.end());
    return m;
}

// Rebar: four floors, the folder tree (building, floors, type folders, sub-type folders, user
// folders), components with their bars and the identical-component list.
Model Rebar(const Project& p, const Options& o)
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_GJ;
    Common(m, p, o, 0);
    m.floors = {StoryFloor(L"GJ-F0", L"0", L"基础层", 1, 1500, -1.5, 380),
                StoryFloor(L"GJ-F1", L"1", L"首层", 1, 3600, 0, 360),
                StoryFloor(L"GJ-F2", L"2", L"第2层", 1, 3000, 3.6, 360),
                StoryFloor(L"GJ-F3", L"3,4", L"标准层", 2, 3000, 6.6, 360)};
    m.grids = {Grid(L"主轴网", 4, 5)};
    m.components.push_back(Section(L"GJ-S1", L"GJ-F1", L"施工段1", L"主体"));
    m.components.push_back(Section(L"GJ-S2", L"GJ-F2", L"施工段2", L"主体"));
    const long long regionIds[] = {1, 2};
    using T = std::wstring;
    long long folderId = 1;
    m.folders.push_back({1LL, 0LL, 1LL, T(L"建筑"), T(L"buiding"), T(L""), T(L""), T(L""), T(L"")});
    long long compId = 100, barNo = 0;
    static const struct {
        int type;
        const wchar_t* folder;
        const wchar_t* sub;
        const wchar_t* name;
    } kTypes[] = {{2001, L"柱", L"框架柱", L"KZ"},   {2002, L"梁", L"框架梁", L"KL"},
                  {2003, L"板", L"现浇板", L"B"},    {2004, L"剪力墙", L"剪力墙", L"Q"},
                  {3200, L"几何构件", L"点", L"GP"}, {3209, L"几何构件", L"楼梯", L"GT"}};
    // The bars of a component: counts of at least 1, the joint count in field 23 ("接头个数", a digit,
    // U+000B), lengths in field 12, field 14 varied, regions on floors 1 and 2.
    const auto addBars = [&](long long id, const std::wstring& floorId, int count) {
        for (int b = 0; b < count; ++b) {
            const long long k = barNo++;
            ListRow bar(30, Field(T()));
            for (int x : {2, 3, 4, 5, 12, 13, 14, 15, 28}) bar[static_cast<size_t>(x)] = 0LL;
            for (int x : {1, 9, 10, 11}) bar[static_cast<size_t>(x)] = 0.0;
            static const double kDiameters[] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 25};
            bar[0] = id;
            bar[1] = kDiameters[k % 10];
            bar[2] = static_cast<long long>(k % 7 == 1 ? 0x200 : k % 7 == 2 ? 0x400 : 0);
            bar[3] = static_cast<long long>(1 + k % 4);
            bar[4] = static_cast<long long>(1 + k % 3);
            bar[6] = T(L"BAR") + N(k);
            bar[7] = T(k % 2 ? L"绑扎" : L"直螺纹");
            bar[9] = static_cast<double>(10000 + (k % 97) * 1235) / 10000.0;  // four decimals
            // "changed-bar": the first bar weighs more, so its block alone changes.
            if (k == 0 && o.Has("changed-bar")) bar[9] = 9.8765;
            bar[10] = static_cast<double>(k % 5 + 1);
            bar[11] = static_cast<double>(1000 + (k % 40) * 25);
            bar[13] = static_cast<long long>(k % 5);
            bar[22] = T(L"接头个数:") + N(k % 3) + L"\v";
            bar[23] = T(L"BAR") + N(k);
            bar[28] = floorId == L"GJ-F1" ? regionIds[0] : floorId == L"GJ-F2" ? regionIds[1] : 0LL;
            bar[29] = T(b % 2 ? L"箍筋" : L"");
            m.rebars.push_back(bar);
        }
    };
    // A component row; field 12 its own name (the key the blocking module's tables use).
    const auto listComponent = [&](long long id, long long folder, long long count, const std::wstring& name,
                                   const std::wstring& kind, int type) {
        m.listComponents.push_back(
            {id, folder, count, name, kind, T(L""), T(L"TYPE") + N(type), 0LL, T(L""), T(L""), T(L""), name, T(L"")});
    };
    int floorNo = 0;
    for (const Floor& f : m.floors) {
        const long long floorFolder = ++folderId;
        m.folders.push_back({floorFolder, 1LL, static_cast<long long>(std::stoi(f.count.text)), f.code, T(L"myfloor"),
                             T(L""), f.name, T(L""), T(L"")});
        for (const auto& t : kTypes) {
            const long long typeFolder = ++folderId;
            m.folders.push_back(
                {typeFolder, floorFolder, 1LL, T(t.folder), T(L"comtypeflod"), T(L""), T(L""), T(L""), T(L"")});
            const long long subFolder = ++folderId;
            m.folders.push_back({subFolder, typeFolder, 2LL, T(t.sub), T(L"ecadype"), T(L""), T(L""), T(L""), T(L"")});
            for (int n = 1; n <= 3 * o.scale; ++n) {
                const long long id = ++compId;
                const bool pic = n == 1 && t.type == 2001;
                const std::wstring key = f.id + L"-" + t.name + N(n);
                Component c = MakeComponent(key, f.id, t.type >= 3200 ? 7 : 0, t.type, T(t.name) + N(n),
                                            T(t.folder) + L"\\" + t.sub + L"\\" + t.name + N(n));
                c.id = id;
                m.components.push_back(c);
                listComponent(id, subFolder, 1 + n % 2, T(t.name) + N(n), T(pic ? L"piccom" : L"comp"), t.type);
                // Identical components: one to three per floor.
                if (pic) {
                    for (int same = 0; same <= floorNo % 3; ++same)
                        m.sameComponents.push_back({id, id + 1 + same, T(t.name) + N(n), T(L"SAME") + N(id) + N(same)});
                }
                addBars(id, f.id, 6);
            }
        }
        // User folders: one at floor level and one of 40 characters inside it, each with a component.
        const long long user = ++folderId;
        m.folders.push_back({user, floorFolder, 1LL, T(L"自定义构件"), T(L"userfold"), T(L""), T(L""), T(L""), T(L"")});
        const long long longUser = ++folderId;
        m.folders.push_back({longUser, user, 1LL,
                             T(L"超长名称的自定义文件夹用来检验截断规则是否正确处理四十个字符以及其后补足的十个字"),
                             T(L"userfold"), T(L""), T(L""), T(L""), T(L"")});
        for (const long long folder : {user, longUser}) {
            const long long id = ++compId;
            listComponent(id, folder, 1, L"ZDY" + N(id), T(L"comp"), 2001);
            addBars(id, f.id, 2);
        }
        ++floorNo;
    }
    // "no-bars": a model whose rebar list is empty.
    if (o.Has("no-bars")) m.rebars.clear();
    return m;
}

// Revit: four floor records, a 4 x 4 grid, eight templates (one without parameters), forty elements.
Model Revit(const Project& p, const Options& o)
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_REVIT;
    Common(m, p, o, 3);
    m.floors = {StoryFloor(L"RV-F1", L"1", L"1F", 1, 4200, 0, 900),
                StoryFloor(L"RV-F2", L"2", L"2F", 1, 3600, 4.2, 880),
                StoryFloor(L"RV-F3", L"3", L"3F", 1, 3600, 7.8, 880),
                StoryFloor(L"RV-F4", L"4,5", L"4F-5F", 2, 3600, 11.4, 880)};
    m.grids = {Grid(L"轴网", 4, 4)};
    static const struct {
        int type;
        const wchar_t* category;
        const wchar_t* en;
    } kCats[] = {
        {4001, L"墙", L"Walls"}, {4002, L"柱", L"Columns"}, {4003, L"楼板", L"Floors"}, {4004, L"门", L"Doors"}};
    for (int t = 0; t < 8; ++t) {
        const auto& cat = kCats[t % 4];
        Template tmpl = MakeTemplate(L"RT-" + N(t + 1), 0, cat.type, std::wstring(cat.category) + L"类型" + N(t + 1));
        if (t != 7) {
            tmpl.parameters.properties = {{12, {cat.category, cat.en}}};
            tmpl.parameters.list = {{{8, L"尺寸标注"}, {4, L"宽度"}, {1, N(200 + t * 10)}},
                                    {{8, L"材质和装饰"}, {4, L"结构材质"}, {1, L"混凝土"}},
                                    {{8, L"标识数据"}, {4, L""}, {0, L"类型注释"}, {1, L"x"}},
                                    {{8, L"标识数据"}, {4, L"部件代码"}},
                                    {{8, L"标识数据"}, {4, L"类型标记"}, {1, N(t)}, {9, L"01"}}};
        }
        m.templates.push_back(tmpl);
    }
    for (int e = 0; e < 40 * o.scale; ++e) {
        const Floor& f = m.floors[static_cast<size_t>(e % 4)];
        const auto& cat = kCats[e % 4];
        Component c = MakeComponent(L"RE-" + N(e + 1), f.id, 0, cat.type, std::wstring(cat.category) + L"-" + N(e + 1));
        c.text = std::wstring(cat.category) + L" 类型" + N(e % 8 + 1);
        c.templateKey = L"RT-" + N(e % 8 + 1);
        c.handle = N(300000 + e);
        c.parameters.properties = {{12, {cat.category, cat.en}}};
        c.parameters.list = {{{8, L"尺寸标注"}, {4, L"长度"}, {1, N(3000 + e * 10)}},
                             {{8, L"约束"}, {4, L"底部偏移"}, {1, L"0"}}};
        m.components.push_back(c);
    }
    // An export without floor records or without axes (its elements keep their floor ids).
    if (o.Has("no-floors")) m.floors.clear();
    if (o.Has("no-grid")) m.grids.clear();
    return m;
}

}  // namespace

namespace {

// 32 hex digits derived from the text alone (FNV-1a, twice with different seeds).
std::string HexOf(const std::string& text)
{
    auto fnv = [&text](std::uint64_t h) {
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        return h;
    };
    char out[40];
    std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(fnv(14695981039346656037ull)),
                  static_cast<unsigned long long>(fnv(1469598103934665603ull)));
    return out;
}

}  // namespace

std::string CreationTimeText(std::int64_t created)
{
    const std::time_t t = static_cast<std::time_t>(created);
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y %m %d %H %M %S", &local);
    return text;
}

Project StoryProject(Kind kind, const Options& options)
{
    static const char* const kCodes[] = {"tj", "az", "gj", "revit", "zj"};
    using platform_server::ProjectService;
    static const char* const kSeedKinds[] = {ProjectService::kKindCivil, ProjectService::kKindInstall,
                                             ProjectService::kKindRebar, ProjectService::kKindRevit,
                                             ProjectService::kKindCost};
    // PRODUCT of "hash.ini": the project kind as the estimating applications write it.
    static const char* const kProducts[] = {"土建预算", "安装预算", "钢筋预算", "Revit", "造价工程"};
    const int k = static_cast<int>(kind);
    Project p{kind, kCodes[k], "", "", "", kProducts[k], "23.1.0"};
    for (const auto& v : platform_server::DemoProjectsOf1001(10))
        if (v.kind == kSeedKinds[k]) {
            p.name = v.name;
            p.guid = v.guid;
            p.md5 = v.md5;
            p.created = CreationTimeText(v.created);
            break;
        }
    if (p.guid.empty()) throw std::runtime_error(std::string("the demo data holds no project of kind ") + kCodes[k]);
    const std::string version = options.Value("version=");
    if (!version.empty()) p.version = version;
    // A project the server has never seen: its GUID, name and digest follow from the tag alone.
    const std::string fresh = options.Value("fresh=");
    if (!fresh.empty()) {
        const std::string g = HexOf("guid:" + std::string(kCodes[k]) + ":" + fresh);
        p.guid = "{" + g.substr(0, 8) + "-" + g.substr(8, 4) + "-" + g.substr(12, 4) + "-" + g.substr(16, 4) + "-" +
                 g.substr(20, 12) + "}";
        p.name += "-" + fresh;
        p.md5 = HexOf("md5:" + std::string(kCodes[k]) + ":" + fresh);
    }
    // A new version of the demo project: its GUID and name, another digest.
    const std::string md5 = options.Value("md5=");
    if (!md5.empty()) p.md5 = md5;
    return p;
}

Model StoryModel(const Project& project, const Options& options)
{
    Model m;
    switch (project.kind) {
    case Kind::TJ: m = Civil(project, options); break;
    case Kind::AZ: m = Installation(project, options); break;
    case Kind::GJ: m = Rebar(project, options); break;
    case Kind::Revit: m = Revit(project, options); break;
    default: m.product = -1; return m;
    }
    PlaceComponents(m);
    return m;
}

}  // namespace ModelFixtureGen
