// The structure trees and model trees of unit projects, built from the demo data of PlatformServer
// through the real core and the discipline add-ins; a stub that fails every call plays the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AZStructTreeData.h"
#include "GJStructTreeData.h"
#include "ServerTestKit/StoreQuery.h"
#include "SignInFixture.h"
#include "TJStructTreeData.h"
#include "TestKit/LoopbackHttp.h"
#include "ZJStructTreeData.h"
#include "os/TextCodec.h"

using namespace TavrelQX_Tree;

namespace {

using Tree = std::shared_ptr<INodeComponent>;

// The selection code lives in the node type of each discipline, not in BaseNode, so the casts try
// the three types in turn. A node of none of them gives "?", which is not empty: Dump then writes
// "|?" on its line and the comparison with the expected tree shows it.
CString CodeOf(BaseNode* node)
{
    if (auto* tj = dynamic_cast<TJTreeNode*>(node)) return tj->strCode;
    if (auto* gj = dynamic_cast<GJTreeNode*>(node)) return gj->strCode;
    if (auto* az = dynamic_cast<AZTreeNode*>(node)) return az->strCode;
    return L"?";
}

// One line per node, depth first: depth, kind, name and, when set, the selection code after "|".
// Every child's parent key must be its parent's key.
void Dump(const Tree& component, int depth, std::vector<std::wstring>& lines)
{
    BaseNode* node = component->GetNode();
    std::wstring line = std::to_wstring(depth) + L" " + std::to_wstring(node->nType) + L" ";
    line += node->strName;
    if (!CodeOf(node).IsEmpty()) {
        line += L"|";
        line += CodeOf(node);
    }
    lines.push_back(line);
    // CreateIterator starts a new walk over the direct children only; the recursion reaches the
    // deeper levels, so a parent's line comes before the lines of its children.
    for (auto it = component->CreateIterator(); it->HasNext();) {
        Tree child = it->Next();
        // EXPECT, not ASSERT, so a wrong parent key is reported by the child's name and the dump
        // still goes on to the end.
        EXPECT_EQ(child->GetNode()->strParentKey, node->strKey) << os::text::ToUtf8(child->GetNode()->strName);
        Dump(child, depth + 1, lines);
    }
}

// A null tree gives an empty list, so a missing tree shows up as a failed comparison instead of a
// crash. Depth counts from the component passed in: a floor taken out of its tree with Child is
// dumped at depth 0, not 1.
std::vector<std::wstring> Lines(const Tree& tree)
{
    std::vector<std::wstring> lines;
    if (tree) Dump(tree, 0, lines);
    return lines;
}

// Names of the direct children in the order the builder gave them. Unlike Lines it needs a tree
// that is not null.
std::vector<std::wstring> Children(const Tree& tree)
{
    std::vector<std::wstring> names;
    for (auto it = tree->CreateIterator(); it->HasNext();) names.push_back(it->Next()->GetNode()->strName);
    return names;
}

// The child named `name`; null when there is none.
Tree Child(const Tree& tree, const std::wstring& name)
{
    // The first match in the builder's order wins, so a name that occurs twice on a level hides
    // the later node. The tree searched must not be null.
    for (auto it = tree->CreateIterator(); it->HasNext();) {
        Tree child = it->Next();
        if (child->GetNode()->strName == name) return child;
    }
    return nullptr;
}

// Signed in with the three discipline builders at hand. Each test gets new builders, so no tree
// kept by one test answers another, and the base class restores the demo data first, so records a
// test inserts do not outlive it.
class StructTreeTest : public SignInFixture {
protected:
    void SetUp() override
    {
        // Must come first: it restores the demo data and points the client at the server, which
        // the sign-in below needs.
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        m_az.Clear();  // the installation records are kept process-wide
    }

    // The first series of enterprise 1001 that `table` holds data for, by its proxy-id column.
    static int SeriesWith(const std::string& table, const std::string& column)
    {
        // The column serves both as the value looked for and as the join to project_serial, so the
        // id returned is one of a series of 1001. Table and column go into the SQL as they are and
        // must be plain identifiers.
        const std::string row = ServerTestKit::QueryStore(
            s_server->DbPath(), "SELECT MIN(t." + column + ") FROM " + table + " t JOIN project_serial s ON s.id = t." +
                                    column + " JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001'");
        // The number is read up to the ";" that ends the row: "12;" gives 12.
        return std::atoi(row.c_str());
    }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }
    // The civil-works series of 1001 in id order.
    static std::vector<int> CivilSeries()
    {
        std::vector<int> ids;
        // EXISTS keeps a series out when none of its versions has a structure record, and lists
        // the others once each, where a plain join would repeat a series for every record.
        const std::string rows = Query(
            "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
            "WHERE e.code = '1001' AND s.kind = '土建预算' AND EXISTS (SELECT 1 FROM tj_struct t "
            "JOIN project p ON p.id = t.project_id WHERE p.serial_id = s.id) ORDER BY s.id");
        // Rows come as "3;8;": atoi reads 3 and stops at the ";", the search moves on to position
        // 2 for 8, then to 4, which is the length and ends the loop. This relies on every row
        // being closed by ";", because a search without a hit gives npos, and npos + 1 is 0 again.
        for (size_t at = 0; at < rows.size();) {
            ids.push_back(std::atoi(rows.c_str() + at));
            at = rows.find(';', at) + 1;
        }
        return ids;
    }

    // Civil-works structure records (floor, zone, region type, component key, as SQL values) added to
    // the processed version of series `p`.
    static void AddCivilRecords(int p, const std::vector<std::string>& rows)
    {
        // A scalar subquery in place of the project id: the newest version of the series that is
        // neither removed nor still unprocessed. The database works it out for each inserted row,
        // so the test need not know the id.
        const std::string version = "(SELECT MAX(id) FROM project WHERE serial_id = " + std::to_string(p) +
                                    " AND removed = 0 AND process_status = '处理成功')";
        std::string values;
        // Two rows become "(<version>, row1), (<version>, row2)", each row supplying floor, zone,
        // region type and component key in the column order of the INSERT. The list must not be
        // empty, or the statement would end after VALUES.
        for (const std::string& row : rows) values += (values.empty() ? "(" : ", (") + version + ", " + row + ")";
        std::string error;
        // An ASSERT here leaves only this helper, not the test that called it; the message carries
        // the database's own error.
        ASSERT_TRUE(ServerTestKit::ExecStore(
            s_server->DbPath(),
            "INSERT INTO tj_struct (project_id, floor, zone, region_type, comp_key) VALUES " + values, &error))
            << error;
    }

    CTJStructTreeData m_tj;
    CAZStructTreeData m_az;
    CGJStructTreeData m_gj;
};

// The whole tree is compared line by line, so a change of order, kind, name or code on any level
// fails it.
TEST_F(StructTreeTest, CivilTreeByClassFilesFloorsAndCataloguedClasses)
{
    const std::vector<int> series = CivilSeries();
    ASSERT_GE(series.size(), 2u);
    const int p = series[0];
    const std::wstring id = std::to_wstring(p);
    const Tree tree = m_tj.GetStructTree(3, p);
    ASSERT_TRUE(tree);
    // The root has its own key as parent key, both the series id. Dump does not check the root's
    // parent, so it is checked here.
    EXPECT_EQ(tree->GetNode()->strKey, CString(id));
    EXPECT_EQ(tree->GetNode()->strParentKey, CString(id));
    // Floors by number, named ones after; classes by the civil-works class order, unknown classes
    // by name; the code on the last level of each path.
    std::vector<std::wstring> expected = {L"0 19 全部",
                                          L"1 20 1层|P&1",
                                          L"2 21 柱",
                                          L"3 22 构造柱|P&1&202",
                                          L"3 22 框架柱|P&1&201",
                                          L"2 21 墙",
                                          L"3 22 砌体墙",
                                          L"4 23 加气块墙|P&1&501",
                                          L"2 21 梁",
                                          L"3 22 框架梁|P&1&301",
                                          L"2 21 板",
                                          L"3 22 现浇板",
                                          L"4 23 有梁板|P&1&401",
                                          L"1 20 2层|P&2",
                                          L"2 21 柱",
                                          L"3 22 框架柱|P&2&201",
                                          L"2 21 墙",
                                          L"3 22 剪力墙|P&2&502",
                                          L"3 22 砌体墙",
                                          L"4 23 加气块墙|P&2&501",
                                          L"2 21 梁",
                                          L"3 22 圈梁|P&2&302",
                                          L"2 21 板",
                                          L"3 22 现浇板",
                                          L"4 23 有梁板|P&2&401",
                                          L"1 20 3层|P&3",
                                          L"2 21 柱",
                                          L"3 22 框架柱|P&3&201",
                                          L"2 21 梁",
                                          L"3 22 框架梁|P&3&301",
                                          L"2 21 板",
                                          L"3 22 现浇板",
                                          L"4 23 有梁板|P&3&401",
                                          L"2 21 门窗",
                                          L"3 22 门",
                                          L"4 23 木门|P&3&601",
                                          L"1 20 基础层|P&基础",
                                          L"2 21 基础",
                                          L"3 22 条形基础|P&基础&102",
                                          L"3 22 独立基础|P&基础&101"};
    // The series id is known only at run time, so the expected codes are written with P in its
    // place. For series 5 the line "1 20 1层|P&1" becomes "1 20 1层|5&1": the search finds the bar,
    // and the one character after it is replaced. Lines without a code stay as they are.
    for (std::wstring& line : expected)
        if (line.find(L"|P&") != std::wstring::npos) line.replace(line.find(L"|P&") + 1, 1, id);
    EXPECT_EQ(Lines(tree), expected);
}

// Trees by name: "未分区" after every other name, region types below their zone or region.
TEST_F(StructTreeTest, ZoneAndRegionTreesPutUnzonedLast)
{
    // Rebar and installation records carry the series id themselves, in ppid. Civil-works records
    // hang on a project version, so their series comes from CivilSeries. Its at(0) throws, and so
    // fails the test, when there is none.
    const int tj = CivilSeries().at(0), gj = SeriesWith("gj_struct", "ppid"), az = SeriesWith("az_struct", "ppid");
    const std::wstring t = std::to_wstring(tj), g = std::to_wstring(gj), a = std::to_wstring(az);
    // A zone with region types leaves the code to them; "未分区" has none here and carries the code
    // itself. The code names the zone, not the region type below it.
    EXPECT_EQ(Lines(m_tj.GetStructTree(4, tj)),
              (std::vector<std::wstring>{L"0 24 全部", L"1 25 A区", L"2 26 住宅|" + t + L"&A区", L"1 25 B区",
                                         L"2 26 商业|" + t + L"&B区", L"1 25 未分区|" + t + L"&未分区"}));
    // The rebar code ends in the record's key (Q1, Q2, Q0) where the civil-works code ends in the
    // zone's name.
    EXPECT_EQ(Lines(m_gj.GetStructTree(10, gj)),
              (std::vector<std::wstring>{L"0 30 全部", L"1 31 一区", L"2 32 施工段|" + g + L"&Q1", L"1 31 二区",
                                         L"2 32 施工段|" + g + L"&Q2", L"1 31 未分区|" + g + L"&Q0"}));
    // Here the region type stands above the zone, but the code keeps the zone first: "A区" below
    // "施工段" gives "A区&施工段".
    EXPECT_EQ(Lines(m_az.GetStructTree(8, az)),
              (std::vector<std::wstring>{L"0 33 全部", L"1 35 施工段", L"2 34 A区|" + a + L"&A区&施工段",
                                         L"2 34 B区|" + a + L"&B区&施工段", L"1 35 默认",
                                         L"2 34 未分区|" + a + L"&未分区&默认"}));
}

TEST_F(StructTreeTest, RebarFloorsShowBareNamesAfterTheDiamondAndNumbersWithFloorMark)
{
    const int gj = SeriesWith("gj_struct", "ppid");
    const std::wstring g = std::to_wstring(gj);
    // A floor named by the diamond and a number, beside the numbered floor 2 (of a catalogued component: the
    // store keeps the reference).
    std::string error;
    // The type and component are left empty so that the new floor has no level below it.
    // MIN(comp_key) supplies a key that exists in gj_component and makes the SELECT yield exactly
    // one row.
    ASSERT_TRUE(ServerTestKit::ExecStore(s_server->DbPath(),
                                         "INSERT INTO gj_struct (ppid, comptree_key, floor, comp_type, component, "
                                         "comp_key, sort) SELECT " +
                                             std::to_string(gj) +
                                             ", 'F2-EXTRA', '∮2', '', '', MIN(comp_key), 999 FROM gj_component",
                                         &error))
        << error;
    // Fetched only after the insertion, since a tree once fetched is kept and would not show the
    // new floor.
    const Tree tree = m_gj.GetStructTree(9, gj);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetNode()->nType, 19);
    EXPECT_EQ(tree->GetNode()->strName, L"全部");
    const std::vector<std::wstring> floors = Children(tree);
    // An ASSERT, because front() and back() below must not be called on an empty list.
    ASSERT_GE(floors.size(), 2u);
    EXPECT_EQ(floors.front(), L"1层");
    EXPECT_EQ(floors.back(), L"基础");                             // "∮基础"; named floors come after numbered ones
    // "∮2" shows as "2" and the stored number 2 as "2层". One of each proves that the two floors
    // are not merged, and that Child(tree, L"2") below cannot pick a wrong node.
    EXPECT_EQ(std::count(floors.begin(), floors.end(), L"2"), 1);  // "∮2"
    EXPECT_EQ(std::count(floors.begin(), floors.end(), L"2层"), 1);
    // With neither type nor member below it, the floor itself is the last level and carries the
    // code.
    EXPECT_EQ(Lines(Child(tree, L"2")), (std::vector<std::wstring>{L"0 27 2|" + g + L"&F2-EXTRA"}));
    // A member below its type carries the code; a type without members carries it itself.
    const Tree first = Child(tree, L"1层");
    ASSERT_TRUE(first);
    EXPECT_EQ(Lines(Child(first, L"柱")), (std::vector<std::wstring>{L"0 28 柱", L"1 29 KZ-1|" + g + L"&F1-GJ01"}));
    EXPECT_EQ(Lines(Child(first, L"楼梯")), (std::vector<std::wstring>{L"0 28 楼梯|" + g + L"&F1-GJ07"}));
    const Tree base = Child(tree, L"基础");
    ASSERT_TRUE(base);
    EXPECT_EQ(Lines(Child(base, L"基础梁")),
              (std::vector<std::wstring>{L"0 28 基础梁", L"1 29 JL-1|" + g + L"&F0-GJ06"}));
}

TEST_F(StructTreeTest, InstallationTreesByFloorClassAndSystem)
{
    const int az = SeriesWith("az_struct", "ppid");
    const std::wstring a = std::to_wstring(az);
    // The code sits on the last level a system has: "污水" ends on the second level (41), "应急照明" on
    // the third (42). The first level stands in code unit order: 排 (U+6392), 电 (U+7535), 给
    // (U+7ED9).
    EXPECT_EQ(Lines(m_az.GetStructTree(7, az)),
              (std::vector<std::wstring>{L"0 19 所有", L"1 40 排水系统", L"2 41 污水|" + a + L"&SYS-PS",
                                         L"1 40 电气系统", L"2 41 照明", L"3 42 应急照明|" + a + L"&SYS-DQ",
                                         L"1 40 给水系统", L"2 41 生活给水", L"3 42 加压给水|" + a + L"&SYS-JS"}));
    const Tree classes = m_az.GetStructTree(6, az);
    ASSERT_TRUE(classes);
    EXPECT_EQ(Children(classes), (std::vector<std::wstring>{L"消防", L"电气", L"给排水"}));
    const Tree pipes = Child(Child(classes, L"给排水"), L"管道");
    ASSERT_TRUE(pipes);
    EXPECT_EQ(Lines(pipes), (std::vector<std::wstring>{L"0 38 管道", L"1 39 排水管|" + a + L"&AZ-C02",
                                                       L"1 39 给水管|" + a + L"&AZ-C01"}));
    const Tree floors = m_az.GetStructTree(5, az);
    ASSERT_TRUE(floors);
    std::vector<std::wstring> names = Children(floors);
    // Sorted here, so the test fixes which floors there are but not the order the builder gives
    // them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"二层层", L"地下一层层", L"屋面层", L"首层层"}));
    // The builder adds "层" to the floor's name for display only: "首层" shows as "首层层" while the
    // code keeps "首层".
    EXPECT_EQ(Lines(Child(floors, L"首层层")), (std::vector<std::wstring>{L"0 36 首层层|" + a + L"&首层"}));
}

TEST_F(StructTreeTest, KindsABuilderDoesNotBuildGiveNoTree)
{
    const int p = CivilSeries().at(0);
    // Kinds 2 and 11 lie just outside the range 3 to 10 that the builders share. The third kind of
    // each builder belongs to another: 5 to installation, 4 to civil works, 8 to installation
    // again.
    const struct {
        CStructTreeBuilder* builder;
        int kind;
    } cases[] = {{&m_tj, 2}, {&m_tj, 11}, {&m_tj, 5},  {&m_az, 2}, {&m_az, 11},
                 {&m_az, 4}, {&m_gj, 2},  {&m_gj, 11}, {&m_gj, 8}};
    for (const auto& c : cases) EXPECT_FALSE(c.builder->GetStructTree(c.kind, p)) << c.kind;
}

// A component key the catalogue lacks is filed under "其他大类"/"其他小类"; a record without one is left out.
TEST_F(StructTreeTest, ComponentsOutsideTheCatalogueAreFiledAsOther)
{
    const int p = CivilSeries().at(1);
    // The first record has a key the catalogue lacks, the second an empty one. Both are on floor
    // 9, which the expected tree shows with a single path, so the second left no trace.
    AddCivilRecords(p, {"'9', '未分区', '', 'X-999'", "'9', 'C区', '', ''"});
    const Tree tree = m_tj.GetStructTree(3, p);
    ASSERT_TRUE(tree);
    const std::wstring id = std::to_wstring(p);
    // Only the two class names are replaced; the code still ends in the record's own key, X-999,
    // so the component can be selected.
    EXPECT_EQ(Lines(Child(tree, L"9层")), (std::vector<std::wstring>{L"0 20 9层|" + id + L"&9", L"1 21 其他大类",
                                                                     L"2 22 其他小类|" + id + L"&9&X-999"}));
}

// Names compare by their UTF-16 code units: a character beyond U+FFFF (a surrogate pair) comes
// before the full-width forms.
TEST_F(StructTreeTest, ZoneNamesSortByUtf16CodeUnits)
{
    const int p = CivilSeries().at(1);
    // "𠀀" is U+20000, in UTF-16 the pair D840 DC00, and "Ｚ" is U+FF3A. By code units D840 comes
    // before FF3A; by code points the order would be the reverse, which is what a plain wstring
    // comparison gives where wchar_t has 32 bits. The full-width name is inserted first, so
    // insertion order would not pass either.
    AddCivilRecords(p, {"'1', 'Ｚ区', '', ''", "'1', '𠀀区', '', ''"});
    const Tree tree = m_tj.GetStructTree(4, p);
    ASSERT_TRUE(tree);
    const std::vector<std::wstring> zones = Children(tree);
    const auto wide = std::find(zones.begin(), zones.end(), L"\U00020000区");
    const auto fullWidth = std::find(zones.begin(), zones.end(), L"Ｚ区");
    // Both must be found before the positions are compared: a missing full-width name would give
    // end(), and the last check would pass with it.
    ASSERT_NE(wide, zones.end());
    ASSERT_NE(fullWidth, zones.end());
    EXPECT_LT(wide, fullWidth);
}

// A failed fetch gives no tree and keeps nothing; an answer without records gives the root alone;
// a kept tree needs no call until the unit project is forgotten.
TEST_F(StructTreeTest, FailedFetchGivesNoTreeAndIsAskedAgain)
{
    const int tj = CivilSeries().at(0), gj = SeriesWith("gj_struct", "ppid"), az = SeriesWith("az_struct", "ppid");
    const struct {
        CStructTreeBuilder* builder;
        int kind;
        int proxy;
    } cases[] = {{&m_tj, 3, tj}, {&m_tj, 4, tj}, {&m_gj, 9, gj}, {&m_gj, 10, gj},
                 {&m_az, 5, az}, {&m_az, 6, az}, {&m_az, 7, az}, {&m_az, 8, az}};
    {
        TestKit::LoopbackHttpServer stub;
        // The sign-in was made with the real server in SetUp; only the calls from here on go to
        // the stub.
        PointAt(stub.Port());
        for (const auto& c : cases) EXPECT_FALSE(c.builder->GetStructTree(c.kind, c.proxy)) << c.kind;
        // At least one request for each case: a failure of one kind is not remembered as the
        // answer for the next kind of the same builder. The installation records cleared in SetUp
        // matter here, since records left by an earlier test could answer without a call.
        EXPECT_GE(stub.RequestCount(), std::size(cases));
    }
    PointAt(s_server->Port());
    std::vector<std::vector<std::wstring>> kept;
    for (const auto& c : cases) {
        // The same builders that failed above now succeed, so the failed fetch left nothing
        // behind.
        const Tree tree = c.builder->GetStructTree(c.kind, c.proxy);
        ASSERT_TRUE(tree) << c.kind;
        // A root alone would make the later comparison with the kept lines say little, so each
        // tree must have children.
        EXPECT_TRUE(tree->CreateIterator()->HasNext()) << c.kind;
        kept.push_back(Lines(tree));
    }
    // A new stub, so its request count starts at 0 and covers only the calls below.
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Lines(cases[i].builder->GetStructTree(cases[i].kind, cases[i].proxy)), kept[i]) << cases[i].kind;
    EXPECT_EQ(stub.RequestCount(), 0u);
    // Forgetting drops the unit project's lists and records, the installation ones included.
    for (CStructTreeBuilder* builder :
         {static_cast<CStructTreeBuilder*>(&m_tj), static_cast<CStructTreeBuilder*>(&m_gj),
          static_cast<CStructTreeBuilder*>(&m_az)})
        builder->Forget(builder == &m_tj ? tj : builder == &m_gj ? gj : az);
    for (const auto& c : cases) EXPECT_FALSE(c.builder->GetStructTree(c.kind, c.proxy)) << c.kind;

    PointAt(s_server->Port());
    // An installation series has no civil-works records, so the fetch succeeds and the root stands
    // alone, unlike the null of a failed fetch.
    EXPECT_EQ(Lines(m_tj.GetStructTree(4, az)), (std::vector<std::wstring>{L"0 24 全部"}));
}

// The model trees of cost unit projects are kept per key once fetched; a failed fetch keeps nothing.
TEST_F(StructTreeTest, ModelTreesAreKeptPerUnitProject)
{
    CZJStructTreeData zj;
    // The key is passed as text, and its value is 2^32 + 112: cut to 32 bits it would be 112 and
    // name another unit project.
    const CString unit = L"4294967408";
    std::vector<ModelLevelItem> levels;
    std::vector<CString> floors;
    std::vector<ModelSysItem> systems;
    {
        TestKit::LoopbackHttpServer stub;
        PointAt(stub.Port());
        EXPECT_FALSE(zj.GetUnitProjModelTreeAZProf(unit, levels));
        EXPECT_FALSE(zj.GetUnitProjModelTreeAZFloor(unit, floors));
    }
    PointAt(s_server->Port());
    // The same object failed for this key just before, so success here shows that the failure was
    // not kept.
    ASSERT_TRUE(zj.GetUnitProjModelTreeAZProf(unit, levels));
    EXPECT_EQ(levels.size(), 2u);
    ASSERT_TRUE(zj.GetUnitProjModelTreeAZFloor(unit, floors));
    ASSERT_TRUE(zj.GetUnitProjModelTreeAZSys(unit, systems));
    EXPECT_EQ(systems.size(), 2u);
    std::vector<ModelLevelItem> civil, rebar;
    ASSERT_TRUE(zj.GetUnitProjModelTreeTJ(L"4294967407", civil));
    ASSERT_TRUE(zj.GetUnitProjModelTreeGJ(L"4294967407", rebar));

    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    // Starts with an entry of its own: equality with the first answer shows that a kept list
    // replaces the caller's content and is not appended to it.
    std::vector<CString> again{L"old"};
    ASSERT_TRUE(zj.GetUnitProjModelTreeAZFloor(unit, again));
    EXPECT_EQ(again, floors);
    std::vector<ModelLevelItem> civilAgain;
    ASSERT_TRUE(zj.GetUnitProjModelTreeTJ(L"4294967407", civilAgain));
    EXPECT_EQ(civilAgain.size(), civil.size());
    EXPECT_EQ(stub.RequestCount(), 0u);
    zj.Clear();
    EXPECT_FALSE(zj.GetUnitProjModelTreeAZFloor(unit, again));
    // Exactly one request: after Clear the call went out again, and its failure is what made the
    // result false.
    EXPECT_EQ(stub.RequestCount(), 1u);
}

// Known installation paths by their order, unknown ones (key -1) first and by their second level.
TEST(ModelTreeOrderTest, ProfessionsFollowTheInstallationPathOrder)
{
    // "给水管" and "PPR管" share their first two levels yet end up at opposite ends, so the third
    // level counts in finding a path's place. The first three results stand by second level as 管道,
    // 配管, 墙体, which is their pinyin order and not that of their code points (U+7BA1, U+914D,
    // U+5899).
    std::vector<ModelLevelItem> items = {{L"给排水", L"管道", L"给水管"},
                                         {L"电气", L"配管", L"JDG管"},
                                         {L"建筑", L"墙体", L"砼墙"},
                                         {L"给排水", L"管道", L"PPR管"}};
    CZJStructTreeData::SortProfessions(items);
    std::vector<std::wstring> order;
    // The third level differs in all four items, so it is enough to tell them apart.
    for (const ModelLevelItem& item : items) order.push_back(item.lv3);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"PPR管", L"JDG管", L"砼墙", L"给水管"}));
}

}  // namespace
