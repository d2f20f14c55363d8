/*
 * Pins the sort keys and the natural text order that a CSortAssist object hands out. Each test
 * runs its rows against one object, because the floor and rebar lookups remember a name they did
 * not know and number it by arrival, so moving or adding a row changes the keys after it. The
 * fixed tables answer an unknown name with a constant instead.
 */
#include <gtest/gtest.h>

#include <climits>

#include "SortAssist.h"

// A fresh object per test: learnt keys depend on what was learnt before.
TEST(SortAssist, FloorKeys)
{
    CSortAssist s;
    // A non-zero number gives 100000000 plus 1000000 per floor, so 2.5 becomes 102500000, while
    // zero gives 0 and sorts even before the basements. Learnt names start at 500000000 and step
    // by 1000000, which is also the key floor 400 reaches; 1e300 is held at INT_MAX.
    struct Case {
        const wchar_t* name;
        int key;
    } cases[] = {
        {L"0", 0},
        {L"0层(基础层)", 0},
        {L"1", 101000000},
        {L"-1", 99000000},
        {L"2.5", 102500000},
        {L"3", 103000000},
        {L"3层", 103000000},
        {L" +4", 104000000},
        // Named floors in the order first asked for; "00", "0.0", "-0", "" are names.
        {L"第3层", 500000000},
        {L"00", 501000000},
        {L"0.0", 502000000},
        {L"-0", 503000000},
        {L"", 504000000},
        // A number is digits with a point and an exponent: no hexadecimal, infinity or NaN.
        {L"0x10", 505000000},
        {L"inf", 506000000},
        {L"nan", 507000000},
        {L"1e1", 110000000},
        {L"1e", 101000000},
        {L"\t.5层", 100500000},
        {L"1e300", INT_MAX},
        {L"第3层", 500000000},
        {L"400", 500000000},
    };
    for (const auto& c : cases) EXPECT_EQ(s.GetFloorKey(c.name), c.key) << c.name;
    EXPECT_LT(s.GetFloorKey(L"-2"), s.GetFloorKey(L"-1"));
}

TEST(SortAssist, RebarKeysLearnInOneTable)
{
    CSortAssist s;
    EXPECT_EQ(s.GetGJTypeKey(L"墙"), 3000);
    EXPECT_EQ(s.GetGJSubKey(L"螺栓"), 56);
    EXPECT_EQ(s.GetGJTypeKey(L"*任何"), 1000);
    EXPECT_EQ(s.GetGJSubKey(L"*"), 0);
    // Learnt by the type key first: 54 entries + 10.
    EXPECT_EQ(s.GetGJTypeKey(L"新构件"), 64000);
    // The same entry without the factor of 1000, so the name is not learnt twice.
    EXPECT_EQ(s.GetGJSubKey(L"新构件"), 64);
    // Next learnt by the sub key: 55 entries + 1.
    EXPECT_EQ(s.GetGJSubKey(L"另一个"), 56);
    // An empty name is learnt too: 56 entries + 1. The 56 just before equals the key of 螺栓, so a
    // learnt sub key need not be unique.
    EXPECT_EQ(s.GetGJSubKey(L""), 57);
    EXPECT_EQ(s.GetGJLinkKey(L"绑扎"), 1);
    EXPECT_EQ(s.GetGJLinkKey(L"闪光对焊"), 8);
    // Link names count separately: the rebar names learnt above do not move this 9, and asking
    // again returns it.
    EXPECT_EQ(s.GetGJLinkKey(L"新连接"), 9);
    EXPECT_EQ(s.GetGJLinkKey(L"新连接"), 9);

    CSortAssist fresh;
    // Nothing carries over from the other object: 54 entries + 1.
    EXPECT_EQ(fresh.GetGJSubKey(L"x"), 55);
}

TEST(SortAssist, FixedTables)
{
    CSortAssist s;
    struct Case {
        int (CSortAssist::*fn)(const CString&);
        const wchar_t* name;
        int key;
    } cases[] = {
        {&CSortAssist::GetTJTypeKey, L"基础", 1},
        {&CSortAssist::GetTJTypeKey, L"其他构件", 103},
        {&CSortAssist::GetTJTypeKey, L"门.窗.洞", 46},
        {&CSortAssist::GetTJTypeKey, L"未知", 99},
        {&CSortAssist::GetTJTypeKey, L"", 99},
        {&CSortAssist::GetTJTypeKeyX100, L"板.楼梯", 3900},
        {&CSortAssist::GetTJTypeKeyX100, L"未知", 9900},
        {&CSortAssist::GetTJSubKey, L"立柱", 9},
        {&CSortAssist::GetTJSubKey, L"未知", 99},
        {&CSortAssist::GetAZPathKey, L"建筑", 1},
        {&CSortAssist::GetAZPathKey, L"导线·导管@管线@电气", 83},
        {&CSortAssist::GetAZPathKey, L"BIM套管@BIM附件@消防", 244},
        {&CSortAssist::GetAZPathKey, L"其他项目@其他项目@弱电", 279},
        {&CSortAssist::GetAZPathKey, L"建筑@墙体@砼墙", -1},
    };
    // An unknown type gets 99, which sorts before the 103 of 其他构件. A path must match as a whole,
    // so 建筑 is found but 建筑@墙体@砼墙 is not.
    for (const auto& c : cases) EXPECT_EQ((s.*c.fn)(c.name), c.key) << c.name;
    EXPECT_EQ(s.GetAZPathKey(L"未知"), -1);  // never learnt
    EXPECT_EQ(s.GetAZPathKey(L"未知"), -1);
}

TEST(SortAssist, CompareNatural)
{
    CSortAssist s;
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        // Exactly -1, 0 or 1. Digit runs compare by value, so a9 precedes a10; with equal values
        // the digits decide, so a012 precedes a12.
        int result;
    } cases[] = {
        {L"abc", L"abc", 0},
        {L"a", L"ab", -1},
        {L"ab", L"a", 1},
        {L"a9", L"a10", -1},
        {L"层2", L"层10", -1},
        {L"a012", L"a12", -1},
        {L"中", L"a", -1},
        {L"a", L"中", 1},
        {L"", L"", 0},
        {L"", L"a", -1},
        // Both numbers saturate; the digits themselves then decide.
        {L"99999999999", L"99999999998", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.CompareNatural(c.a, c.b), c.result) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(GetSortAssist(), GetSortAssist());
}
