/*
 * Checks the filter lists that GetSelectedItems and GetSelectedAreas build for a numbered kind,
 * compared as plain text. The input has two sources: FakeSource answers which cost models and
 * model ids are checked, and tree states saved beforehand through the store tell what is checked
 * inside the partly checked ones. A test therefore saves its trees and fills the source before it
 * calls Items or Areas. Across the tests state 3 stands for fully checked and 2 for partly
 * checked.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "SelectionFilters.h"
#include "TreeStateStore.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

namespace {

// The panel's trees as the filters see them.
class FakeSource : public ISelectionSource {
public:
    std::vector<ZJUnitProjSel> costModels;
    std::map<CString, std::pair<std::vector<int>, std::vector<int>>> models;  // kind text: full, partial
    // Filled in call order, so a test can prove which kind was asked for, or that none was.
    std::vector<CString> kindsAsked;

    void GetCheckedCostModels(std::vector<ZJUnitProjSel>& list) override { list = costModels; }
    void GetModelIdsByKind(const CString& kindText, std::vector<int>& full, std::vector<int>& partial) override
    {
        kindsAsked.push_back(kindText);
        // Looking up a kind that was not set up inserts an empty pair, so the filters then see no
        // models.
        full = models[kindText].first;
        partial = models[kindText].second;
    }
};

TreePathState Path(std::vector<CString> path, int state, uintptr_t itemData = 0)
{
    TreePathState entry;
    entry.path = std::move(path);
    entry.state = state;
    entry.itemData = itemData;
    return entry;
}

TreeKeyState Key(const wchar_t* key, int state, int type, const wchar_t* dimKey)
{
    TreeKeyState entry;
    entry.key = key;
    entry.state = state;
    entry.attributes[L"type"] = CString::Formatted(L"%d", type);
    entry.attributes[L"dimkey"] = dimKey;
    return entry;
}

// "name mode: v1,v2" per filter, one a line.
std::wstring Text(const std::vector<StDimFilter>& filters)
{
    std::wstring out;
    for (const StDimFilter& f : filters) {
        out += std::wstring(f.name) + L" " + std::wstring(f.mode) + L":";
        // A filter without values ends at the colon, while one holding a single empty value ends
        // in a space after it. The expected texts rely on this: "Partition ==: " means one empty
        // value, and "TF," means TF followed by an empty one.
        for (size_t i = 0; i < f.values.size(); ++i) out += (i ? L"," : L" ") + std::wstring(f.values[i]);
        out += L"\n";
    }
    return out;
}

// The saved states live in a user folder of this process (tests run side by side).
class SelectionFiltersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps parallel test processes out of each other's folder. It
        // has to be set before the paths below are asked for.
        GetWaypointsInit()->SetServerName(CString::Formatted(L"arbor-filters-%d", static_cast<int>(getpid())));
        for (const wchar_t* f : {L"AZTree.xml", L"ZJTree.xml", L"TJTree.xml", L"GJTree.xml"})
            os::DeleteFile(GetWaypoints()->GetUserDataDir() + f);
    }
    void TearDown() override
    {
        // The folder is deleted while this process's name is still set; once the name is reset the
        // path could no longer be relied on to lead here.
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }
    static CTreeStateStore Store()
    {
        // Each call makes a new store, so what a test saves and what the filters read do not pass
        // through one shared object.
        return CTreeStateStore([] { return CString(L"admin"); });
    }

    std::wstring Items(int kind)
    {
        // The list starts with a leftover filter, so each expected text also proves that the call
        // drops what was in the list before.
        std::vector<StDimFilter> filters{StDimFilter{L"stale", L"==", {}}};
        selectionfilters::GetSelectedItems(kind, source, filters, &Store);
        return Text(filters);
    }
    std::wstring Areas(int kind)
    {
        std::vector<StDimFilter> filters{StDimFilter{L"stale", L"==", {}}};
        selectionfilters::GetSelectedAreas(kind, source, filters, &Store);
        return Text(filters);
    }

    FakeSource source;
};

}  // namespace

TEST_F(SelectionFiltersTest, CostAreasListEveryCheckedUnitProjectEvenNone)
{
    // With nothing checked the filter is still there, only without values. Below, u9 is partly
    // checked (2) and yet listed by its id like u7, and its parts play no role for areas.
    EXPECT_EQ(Areas(3), L"UnitProjID 1:\n");
    source.costModels = {{L"u7", 3, {}}, {L"u9", 2, {{L"土建", 2}}}};
    EXPECT_EQ(Areas(5), L"UnitProjID 1: u7,u9\n");
}

// A fully checked unit project is named whole; of a partly checked one each part is looked at: whole
// parts by id, partly checked parts by their saved sub-tree, where a fully checked path hides what
// lies below it and a partly checked one hides nothing.
TEST_F(SelectionFiltersTest, CostItemsFollowThePartsAndPruneCoveredPaths)
{
    ASSERT_TRUE(Store().SaveZJTJ({Path({L"A"}, 3), Path({L"A", L"B"}, 3)}, L"full"));  // never read
    // Depth picks the filter: A has one level and goes to Floor, C&D two and goes to Com, F&G&H
    // three and goes to Meta, while the four levels of X give nothing. A&B is saved before A and
    // is still hidden by it, so the pruning does not depend on the saved order.
    ASSERT_TRUE(
        Store().SaveZJTJ({Path({L"A", L"B"}, 3), Path({L"A"}, 3), Path({L"C"}, 2), Path({L"C", L"D"}, 3),
                          Path({L"C", L"D", L"E"}, 3), Path({L"F", L"G", L"H"}, 3), Path({L"X", L"Y", L"Z", L"W"}, 3)},
                         L"part"));
    ASSERT_TRUE(Store().SaveZJGJ({Path({L"G1"}, 2), Path({L"G1", L"G2"}, 3)}, L"part"));
    // Only 1层 comes out: 2层 is partly checked, and x lies below the full 1层.
    ASSERT_TRUE(Store().SaveZJAZFloor({Path({L"1层"}, 3), Path({L"2层"}, 2), Path({L"1层", L"x"}, 3)}, L"part"));
    ASSERT_TRUE(Store().SaveZJAZProf({Path({L"给排水"}, 3), Path({L"给排水", L"管道"}, 3), Path({L"电气", L"灯具"}, 3),
                                      Path({L"通风", L"风管", L"弯头"}, 3)},
                                     L"part"));
    // Systems are named by their item data instead of their path: 12 is listed, the full 系统2 is
    // left out for its 0, and 系统3 is left out because it is only partly checked.
    ASSERT_TRUE(
        Store().SaveZJAZSys({Path({L"系统1"}, 3, 12), Path({L"系统2"}, 3, 0), Path({L"系统3"}, 2, 14)}, L"part"));
    // Three inputs add no filter at all: the partly checked 其他, the unknown part name even though
    // it is full, and the partly checked parts of "unsaved", for which no tree was saved.
    source.costModels = {
        {L"full", 3, {{L"土建", 2}}},
        {L"part", 2, {{L"土建", 2}, {L"钢筋", 2}, {L"安装", 2}, {L"其他", 2}}},
        {L"whole", 2, {{L"土建", 3}, {L"钢筋", 3}, {L"安装", 3}, {L"其他", 3}, {L"未知", 3}}},
        {L"unsaved", 2, {{L"土建", 2}, {L"安装", 2}}},
    };
    EXPECT_EQ(Items(4),
              L"ZJ_UnitProj ==: full\n"
              L"ZJ_TJModel_All ==: whole\n"
              L"ZJ_TJModel_Floor ==: part&A\n"
              L"ZJ_TJModel_Com ==: part&C&D\n"
              L"ZJ_TJModel_Meta ==: part&F&G&H\n"
              L"ZJ_GJModel_All ==: whole\n"
              L"ZJ_GJModel_Sec ==: part&G1&G2\n"
              L"ZJ_AZModel_All ==: whole\n"
              L"ZJ_AZModel_Floor ==: part&1层\n"
              L"ZJ_AZModel_Prof ==: part&给排水\n"
              L"ZJ_AZModel_Com ==: part&电气&灯具\n"
              L"ZJ_AZModel_Meta ==: part&通风&风管&弯头\n"
              L"ZJ_AZModel_Sys ==: part&12\n"
              L"ZJ_NOModel ==: whole\n");
}

// A component below a floor found before it is in that floor already; a floor found later does not
// count. Partitions and floors come before the components.
TEST_F(SelectionFiltersTest, CivilItemsSkipComponentsOfEarlierFloors)
{
    // Tree 0 of model 7 holds the partitions. Only z1 counts, since z2 is partly checked and z3
    // has no dimkey.
    ASSERT_TRUE(Store().SaveTJTree({Key(L"z1", 3, 0, L"P1"), Key(L"z2", 2, 0, L"P2"), Key(L"z3", 3, 0, L"")}, 7, 0));
    // Read in saved order: F1 is known when F1-B1 comes, so that is skipped; F2-B2 comes before F2
    // and stays. F3-B3 is only partly checked, and type 21 of F4-B4 is not taken as a component.
    ASSERT_TRUE(Store().SaveTJTree({Key(L"f1", 3, 20, L"F1"), Key(L"c1", 3, 22, L"F1-B1"), Key(L"c2", 3, 23, L"F2-B2"),
                                    Key(L"f2", 3, 20, L"F2"), Key(L"c3", 2, 22, L"F3-B3"), Key(L"c4", 3, 21, L"F4-B4")},
                                   7, 1));
    // Models 3 and 4 are full and listed by id. Of the partly checked ones, 7 has saved trees and
    // 8 has none, so 8 adds nothing.
    source.models[L"土建预算"] = {{3, 4}, {7, 8}};
    EXPECT_EQ(Items(15),
              L"TJ_Proj ==: 3,4\n"
              L"Partition ==: P1\n"
              L"TJ_Floor ==: F1,F2\n"
              L"TJ_Meta ==: F2-B2\n");
    EXPECT_EQ(source.kindsAsked, std::vector<CString>{L"土建预算"});
}

TEST_F(SelectionFiltersTest, RebarAndInstallationItemsInTheirOrders)
{
    ASSERT_TRUE(Store().SaveGJTree({Key(L"z", 3, 0, L"GP"), Key(L"y", 3, 0, L"")}, 5, 0));
    ASSERT_TRUE(Store().SaveGJTree({Key(L"d", 3, 27, L"GD"), Key(L"e", 2, 27, L"GE")}, 5, 1));
    source.models[L"钢筋预算"] = {{1}, {5}};
    EXPECT_EQ(Items(9), L"gj_ppid ==: 1\ngj_partition ==: GP\ngj_projtreedim ==: GD\n");

    // Unlike the rebar partition y above, an empty dimkey is kept here and gives a Partition
    // filter with one empty value. The type matters as well: 34 is taken, 35 is not.
    ASSERT_TRUE(Store().SaveAZTree({Key(L"z", 3, 34, L""), Key(L"z2", 3, 35, L"no")}, 6, 0));
    ASSERT_TRUE(Store().SaveAZTree({Key(L"f", 3, 36, L"AF")}, 6, 1));
    ASSERT_TRUE(Store().SaveAZTree({Key(L"p", 3, 39, L"AP"), Key(L"p2", 2, 39, L"no")}, 6, 2));
    ASSERT_TRUE(Store().SaveAZTree({Key(L"s", 3, 1, L"AS"), Key(L"s2", 3, 1, L"")}, 6, 3));
    // No model is full, so no filter of model ids appears in the expected text.
    source.models[L"安装预算"] = {{}, {6}};
    EXPECT_EQ(Items(12), L"azfloor ==: AF\nazprof ==: AP\nazsys ==: AS\nPartition ==: \n");
}

// Rebar lists the models first and takes the floors' node keys; civil and installation list their
// floors' dimkeys first.
TEST_F(SelectionFiltersTest, AreaFilterOrderOfEachDiscipline)
{
    // For areas a partly checked floor counts too, so a$b$c is taken with state 2 and its $ turned
    // into &. The node d fails by its type and e by its state 1.
    ASSERT_TRUE(Store().SaveGJTree({Key(L"a$b$c", 2, 27, L"x"), Key(L"d", 3, 20, L"y"), Key(L"e", 1, 27, L"z")}, 5, 1));
    // Civil floors are type 20, so b is left out; c has an empty dimkey and is still listed, which
    // gives the trailing comma in "TF,".
    ASSERT_TRUE(Store().SaveTJTree({Key(L"a", 3, 20, L"TF"), Key(L"b", 3, 27, L"no"), Key(L"c", 2, 20, L"")}, 5, 1));
    ASSERT_TRUE(Store().SaveAZTree({Key(L"a", 2, 36, L"AF"), Key(L"b", 3, 20, L"no")}, 5, 1));
    struct Case {
        int kind;
        const wchar_t* kindText;
        const wchar_t* expected;
    };
    for (const Case& c : {Case{6, L"钢筋预算", L"PPid ==: 2\nPPId_Floor ==: a&b&c\n"},
                          Case{18, L"土建预算", L"PPId_Floor ==: TF,\nPPid ==: 2\n"},
                          Case{14, L"安装预算", L"PPId_Floor ==: AF\nPPid ==: 2\n"}}) {
        source.models.clear();
        source.models[c.kindText] = {{2}, {5}};
        EXPECT_EQ(Areas(c.kind), c.expected) << c.kind;
    }
}

TEST_F(SelectionFiltersTest, KindsOutsideThreeToEighteenGiveNothing)
{
    source.costModels = {{L"u7", 3, {}}};
    // Every discipline has a full model ready, so a kind wrongly let through would show up in the
    // result.
    for (const wchar_t* kindText : {L"钢筋预算", L"安装预算", L"土建预算", L""}) source.models[kindText] = {{1}, {}};
    for (int kind : {-1, 0, 1, 2, 19, 43}) {
        EXPECT_EQ(Items(kind), L"") << kind;
        EXPECT_EQ(Areas(kind), L"") << kind;
    }
    // Kinds out of range are turned away before the source is asked, though the list is still
    // emptied.
    EXPECT_TRUE(source.kindsAsked.empty());
}
