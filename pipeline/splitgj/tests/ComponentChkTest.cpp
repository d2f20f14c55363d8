// Component filters: rules over the block's folder tree, later rules overriding, targets by name, and
// the scope list.

#include <gtest/gtest.h>

#include "ComponentChk.h"

namespace {

using GJBlock::CComponentChkContext;
using GJBlock::CComponentChkParser;

// Building 1, floor F (2) with folder L (3) and folder M (4); floor G (5); components 10 under L,
// 11 under M, 12 under G.
GJ_V8::BlockData Tree()
{
    GJ_V8::BlockData b;
    const struct {
        int id, parent;
        const wchar_t *name, *type;
    } folders[] = {{1, 0, L"建筑", L"buiding"},  {2, 1, L"F", L"myfloor"}, {3, 2, L"L", L"comtypeflod"},
                   {4, 2, L"M", L"comtypeflod"}, {5, 1, L"G", L"myfloor"}, {6, 7, L"x", L"userfold"},
                   {7, 6, L"y", L"userfold"}};
    for (const auto& f : folders) {
        GJ_V8::Fold_Rec r;
        r.Id = f.id;
        r.ParentId = f.parent;
        r.Name = f.name;
        r.Type = f.type;
        b.folders.push_back(r);
    }
    for (const auto& [id, folder] : {std::pair{10, 3}, std::pair{11, 4}, std::pair{12, 5}, std::pair{13, 6}}) {
        GJ_V8::Component_Rec c;
        c.Int1 = id;
        c.FolderId = folder;
        c.Kind = L"piccom";
        c.Text12 = L"KZ1";
        b.components.push_back(c);
    }
    return b;
}

GJ_V8::Component_Rec Component(const GJ_V8::BlockData& b, int id)
{
    for (const auto& c : b.components)
        if (c.Int1 == id) return c;
    return {};
}

TEST(ComponentChk, LaterRulesOverrideAndTheScopeDecidesTheRest)
{
    const GJ_V8::BlockData block = Tree();
    CComponentChkContext context;
    ASSERT_TRUE(context.Load(block));
    EXPECT_EQ(context.ancestors[10], (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(context.ancestors[13].size(), 2u);  // a cycle of folders ends the walk
    CComponentChkParser parser(&context);
    parser.Parse(L"0■建筑▲2■F$1;0■建筑▲2■F▲3■L$0");
    ASSERT_EQ(parser.Rules().size(), 2u);
    EXPECT_EQ(parser.Rules()[0].target, 2);
    EXPECT_EQ(parser.Rules()[1].target, 3);
    EXPECT_EQ(parser.Rules()[1].parent, 2);
    GJ_V8::BlockInfo info;
    info.typeFolder = L"柱";
    info.subTypeFolder = L"框架柱";
    EXPECT_EQ(parser.Check(info, Component(block, 10)), 0);  // under L: the later rule
    EXPECT_EQ(parser.Check(info, Component(block, 11)), 1);  // under F only
    EXPECT_EQ(parser.Check(info, Component(block, 12)), 0);  // elsewhere: the empty scope list

    struct {
        const wchar_t* scopes;
        const wchar_t* floorKey;
        int answer;
    } scopes[] = {
        {L"所有构件", L"1", 1},
        {L"a▲柱", L"1", 1},
        {L"a▲梁", L"1", 0},
        {L"a▲柱▲框架柱", L"1", 1},
        {L"a▲柱▲暗柱", L"1", 0},
        {L"a▲同楼层平行构件夹", L"∮自定义", 1},
        {L"a▲同楼层平行构件夹", L"1", 0},
        {L"a▲b▲c▲d;所有构件", L"1", 1},
        {L"", L"1", 0},
    };
    for (const auto& s : scopes) {
        info.floorKey = s.floorKey;
        parser.SetScopes(s.scopes);
        EXPECT_EQ(parser.Check(info, Component(block, 12)), s.answer) << s.answer;
    }
}

TEST(ComponentChk, TargetsByNameSkipTheirKind)
{
    GJ_V8::BlockData block = Tree();
    CComponentChkContext context;
    context.Load(block);
    GJ_V8::BlockInfo info;
    struct {
        const wchar_t* rules;
        const wchar_t* kind;
        int answer;
    } cases[] = {
        {L"0■建筑▲2■F▲-1■KZ1$1", L"piccom", 1},
        {L"0■建筑▲2■F▲-1■KZ1$1", L"component", 0},
        {L"0■建筑▲2■F▲-2■KZ1$1", L"piccom", 0},
        {L"0■建筑▲2■F▲-2■KZ1$1", L"comp", 1},
        {L"0■建筑▲2■F▲-2■KZ2$1", L"comp", 0},
        {L"0■建筑▲9■X▲2■F▲-1■KZ1$1", L"piccom", 1},  // the parent from the number before the last
        {L"0■建筑▲2■F$7", L"piccom", 0},             // no decision
        // Only the segments the rule is read from need their number and name: the building above.
        {L"建筑▲2■F▲-1■KZ1$1", L"piccom", 1},
        {L"建筑▲X▲2■F▲-1■KZ1$1", L"piccom", 1},
        {L"0■建筑▲2■F▲4▲-1■KZ1$1", L"piccom", 1},  // the parent from a number without a name
        {L"建筑▲2■F$1", L"piccom", 1},
        // Entries that lack a piece decide nothing.
        {L"0■建筑▲2■F", L"piccom", 0},
        {L"2■F$1", L"piccom", 0},
        {L"0■建筑▲F$1", L"piccom", 0},
        {L"0■建筑▲F▲-1■KZ1$1", L"piccom", 0},
    };
    for (const auto& c : cases) {
        CComponentChkParser parser(&context);
        parser.Parse(c.rules);
        GJ_V8::Component_Rec component = Component(block, 11);
        component.Kind = c.kind;
        EXPECT_EQ(parser.Check(info, component), c.answer) << c.answer << " " << parser.Rules().size();
    }
    // Rules that decide neither 0 nor 1, and no rule at all, leave the component to the scope list.
    for (const wchar_t* rules : {L"0■建筑▲2■F$7;0■建筑▲2■F▲-1■KZ1$-1", L""}) {
        CComponentChkParser parser(&context);
        parser.Parse(rules);
        parser.SetScopes(L"所有构件");
        EXPECT_EQ(parser.Check(info, Component(block, 11)), 1) << parser.Rules().size();
        parser.SetScopes(L"");
        EXPECT_EQ(parser.Check(info, Component(block, 11)), 0) << parser.Rules().size();
    }
    // A floor name held by two floor folders resolves to the one read last.
    GJ_V8::Fold_Rec again;
    again.Id = 8;
    again.ParentId = 1;
    again.Name = L"F";
    again.Type = L"myfloor";
    block.folders.push_back(again);
    context.Load(block);
    EXPECT_EQ(context.floorIds[L"F"], 8);
}

}  // namespace
