// Factor expressions: parsing of bounds and their mirrors, and every case of the evaluation table.

#include <gtest/gtest.h>

#include <climits>

#include "FactorParser.h"
#include "os/TextCodec.h"

namespace {

using GJBlock::CFactorParser;

// The defaults meet many of the expressions below, so a case changes just the value it turns on.
// Kind 1 is what 主筋 matches and 3 what 箍筋 matches; grade 3 matches C.
struct Values {
    double diameter = 12;
    int kind = 1;
    int grade = 3;
    const wchar_t* joint = L"绑扎";
    double height = 3;
    const wchar_t* floor = L"2";
};

// Each call uses a new parser, so no groups carry over between cases. The diameter, kind, grade
// and joint go to the bar, the floor and its height to the block, because Check reads from both.
bool Holds(const wchar_t* expression, const Values& v)
{
    GJ_V8::BlockInfo block;
    block.floorKey = v.floor;
    block.floorHeight = v.height;
    GJ_V8::SteelBar_Rec bar;
    bar.Diameter = v.diameter;
    bar.BarKind = v.kind;
    bar.Grade = v.grade;
    bar.JointType = v.joint;
    CFactorParser parser;
    parser.Parse(expression);
    return parser.Check(block, bar);
}

TEST(FactorParser, BoundsAndMirrors)
{
    // A range is stored as two conditions read from the name's side, so the left bound is turned
    // round: 3≤层高≤5 gives ≥ 3, then ≤ 5. The order can differ: 1＜钢筋直径≤10 gives ≤ 10 first, then ＞
    // 1. A single bound is not turned round, so 5＞层高 has the name 5 and the value 层高. The ASCII >=
    // is no operator and leaves all fields empty.
    struct {
        const wchar_t* item;
        const wchar_t *name, *op, *value;
        int second;
        const wchar_t *op2, *value2;
    } cases[] = {
        {L"钢筋直径≥12", L"钢筋直径", L"≥", L"12", 0, L"", L""},
        {L"3≤层高≤5", L"层高", L"≥", L"3", 1, L"≤", L"5"},
        {L"1＜钢筋直径≤10", L"钢筋直径", L"≤", L"10", 1, L"＞", L"1"},
        {L"5＞层高", L"5", L"＞", L"层高", 0, L"", L""},
        {L"5＝层高≤6", L"5＝层高", L"≤", L"6", 0, L"", L""},
        {L"钢筋直径>=12", L"", L"", L"", 0, L"", L""},
    };
    for (const auto& c : cases) {
        const GJBlock::FactorCondition f = CFactorParser::ParseItem(c.item);
        const std::string what = os::text::ToUtf8(c.item);
        EXPECT_EQ(f.Name, c.name) << what;
        EXPECT_EQ(f.Op, c.op) << what;
        EXPECT_EQ(f.Value, c.value) << what;
        EXPECT_EQ(f.HasSecond, c.second) << what;
        EXPECT_EQ(f.Op2, c.op2) << what;
        EXPECT_EQ(f.Value2, c.value2) << what;
    }
}

TEST(FactorParser, EveryCaseOfTheTable)
{
    // Returns the default values after one change, so the table shows just what differs.
    const auto with = [](auto set) {
        Values v;
        set(v);
        return v;
    };
    // Conditions on the same name are alternatives: ≥12;＜6 holds for diameters 14 and 5 but not
    // for 8. Conditions on different names must all hold. One trailing semicolon is harmless, but
    // an empty entry between two others fails the whole. Numbers have a small tolerance:
    // 12.0000005 equals 12 and 12.00001 does not, and 3.0000005 is not yet above 3. Height and
    // floor equality follows the text, so 3.0 does not match 3. A floor such as 基础层 counts as 0.
    // Kind and joint accept just ＝.
    struct {
        const wchar_t* expression;
        Values values;
        bool holds;
    } cases[] = {
        {L"", Values{}, true},
        {L";", Values{}, false},
        {L"钢筋直径≥12;;层高≥3", Values{}, false},
        {L"钢筋直径≥12;", Values{}, true},
        {L"钢筋直径≥12;钢筋直径＜6", with([](Values& v) { v.diameter = 14; }), true},
        {L"钢筋直径≥12;钢筋直径＜6", with([](Values& v) { v.diameter = 5; }), true},
        {L"钢筋直径≥12;钢筋直径＜6", with([](Values& v) { v.diameter = 8; }), false},
        {L"钢筋类型＝主筋;钢筋直径≥12", Values{}, true},
        {L"钢筋类型＝主筋;钢筋直径≥12", with([](Values& v) { v.kind = 2; }), false},
        {L"钢筋类型＝箍筋", with([](Values& v) { v.kind = 3; }), true},
        {L"钢筋类型≥主筋", Values{}, false},
        {L"钢筋直径＝12", with([](Values& v) { v.diameter = 12.0000005; }), true},
        {L"钢筋直径＝12", with([](Values& v) { v.diameter = 12.00001; }), false},
        {L"层高＝3", Values{}, true},
        {L"层高＝3.0", Values{}, false},
        {L"3＜层高≤5", with([](Values& v) { v.height = 3; }), false},
        {L"3＜层高≤5", with([](Values& v) { v.height = 3.0000005; }), false},
        {L"3＜层高≤5", with([](Values& v) { v.height = 5; }), true},
        {L"3＜层高≤5", with([](Values& v) { v.height = 5.0000005; }), true},
        {L"3＜层高≤5", with([](Values& v) { v.height = 5.01; }), false},
        {L"钢筋级别≥C", Values{}, true},
        {L"钢筋级别≥C", with([](Values& v) { v.grade = 2; }), false},
        {L"钢筋级别＝c", Values{}, false},
        {L"钢筋级别＝c", with([](Values& v) { v.grade = 0; }), true},
        {L"钢筋级别＜N", Values{}, true},
        {L"5＝层高≤6", Values{}, false},
        {L"5＞层高", Values{}, false},
        {L"楼层≥1", Values{}, true},
        {L"楼层≤0", with([](Values& v) { v.floor = L"基础层"; }), true},
        {L"楼层≥1", with([](Values& v) { v.floor = L"基础层"; }), false},
        {L"楼层＞0", with([](Values& v) { v.floor = L"基础层"; }), false},
        {L"楼层＜1", with([](Values& v) { v.floor = L"基础层"; }), true},
        {L"楼层＝2", Values{}, true},
        {L"楼层＝2.0", Values{}, false},
        {L"钢筋接头＝绑扎", Values{}, true},
        {L"钢筋接头＝直螺纹", Values{}, false},
        {L"钢筋接头≥绑扎", Values{}, false},
        {L" 钢筋直径≥12", Values{}, false},  // blanks belong to the name
        {L"钢筋直径>12", Values{}, false},
        {L"钢筋直径≥abc", Values{}, true},  // a bound that is no number reads as 0
        // Neither hexadecimal nor infinity is a number: such a bound reads as 0.
        {L"钢筋直径≥0x10", Values{}, true},
        {L"钢筋直径＜inf", Values{}, false},
        {L"楼层≥10", with([](Values& v) { v.floor = L"0x10"; }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Holds(c.expression, c.values), c.holds) << os::text::ToUtf8(c.expression);
}

TEST(FactorParser, GradesAndCopies)
{
    // Letters have fixed codes, plain digits stand for themselves, and other text gives 0.
    EXPECT_EQ(GJBlock::GradeCode(L"A"), 1);
    EXPECT_EQ(GJBlock::GradeCode(L"E"), 5);
    EXPECT_EQ(GJBlock::GradeCode(L"L"), 6);
    EXPECT_EQ(GJBlock::GradeCode(L"N"), 7);
    EXPECT_EQ(GJBlock::GradeCode(L"4"), 4);
    EXPECT_EQ(GJBlock::GradeCode(L"x"), 0);
    EXPECT_EQ(GJBlock::GradeCode(L"4294967299"), INT_MAX);  // beyond an int: the largest, not wrapped to 3
    EXPECT_EQ(GJBlock::GradeCode(L" 2"), 2);
    CFactorParser a;
    a.Parse(L"钢筋直径≥12");
    CFactorParser b = a;
    // Parsing an empty expression drops the groups of the earlier call, which must not reach the
    // copy made before it.
    a.Parse(L"");
    EXPECT_EQ(b.Groups().size(), 1u);  // groups of its own
    EXPECT_TRUE(a.Groups().empty());
}

}  // namespace
