/*
 * Checks how the split and united strategies turn a ResultRow into a formula text and a value
 * text. Small builders make the items, and Form passes row and request through the common
 * interface, so one row can be put to both strategies. They differ in grouped adjustments, where
 * split lists the parts and united shows their sum, and in which edited formula they take. The
 * last test covers the tables that supply the names shown in square brackets.
 */
#include <gtest/gtest.h>

#include "Utf8Text.h"
#include "formula/AdjustKinds.h"
#include "formula/FormulaStrategy.h"
#include "os/TextCodec.h"

namespace {

// The kind decides the item's part in the formula. In these tests kind 1 items add up to A, kinds
// 0 and 5 are variables found by name, kind 3 is a partition's share and kind 4 is the text of a
// direct result.
ResultItem Item(int kind, const wchar_t* name, const wchar_t* expression, double value)
{
    ResultItem i;
    i.Kind = kind;
    i.Name = name;
    i.Expression = expression;
    i.Value = value;
    return i;
}

// With an empty text the formula shows the value and the code's name, as in +0.25[起卷]. A given
// text takes the place of both.
AdjustItem Single(int code, double value, const wchar_t* text = L"", int kind = 1)
{
    AdjustItem a;
    a.Code = code;
    a.Kind = kind;
    a.Value = value;
    a.Text = text;
    return a;
}

// The amounts sit in the parts. The item's own value stays at its default.
AdjustItem Grouped(int code, const wchar_t* groupName, std::vector<AdjustPart> parts)
{
    AdjustItem a;
    a.Code = code;
    a.Kind = 2;
    a.Groups.push_back({groupName, std::move(parts)});
    return a;
}

struct Formed {
    bool ok;
    CString formula, value;
};

Formed Form(IQVDMFormulaFormer& former, const ResultRow& row, FormulaRequest request = {})
{
    // An empty expression stands for the plain quantity A, so a test can leave the request out.
    // The request is a copy, and the caller's stays as it was.
    if (request.Expression.empty()) request.Expression = L"A";
    Formed f{};
    f.ok = former.FormResult(row, request, f.formula, f.value);
    return f;
}

}  // namespace

TEST(FormulaStrategy, QuantityVariablesAndCoefficient)
{
    CQVDMSplitFormulaResultStrategy split;
    ResultRow row;
    row.ResultItems = {Item(1, L"", L"10", 10), Item(1, L"", L"2.5", 2.5)};
    Formed f = Form(split, row);
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.formula, L"10+2.5");
    EXPECT_EQ(f.value, L"12.500000");

    // The coefficient multiplies the whole quantity, so the sum gets brackets: (10+2.5)*1.2 = 15.
    row.ResultItems.push_back(Item(0, L"AREACOE", L"1.2", 1.2));
    f = Form(split, row);
    EXPECT_EQ(f.formula, L"(10+2.5)*1.2");
    EXPECT_EQ(f.value, L"15.000000");

    // A coefficient this close to one is left out of the formula and the value alike: 12.5, not
    // 12.50625.
    row.ResultItems.back().Value = 1.0005;
    f = Form(split, row);
    EXPECT_EQ(f.formula, L"10+2.5");
    EXPECT_EQ(f.value, L"12.500000");

    FormulaRequest halved;
    halved.Expression = L"A";
    halved.Divisor = 2;
    f = Form(split, row, halved);
    EXPECT_EQ(f.formula, L"(10+2.5)/2");
    EXPECT_EQ(f.value, L"6.250000");

    // A variable is shown as its rounded number with its own expression in square brackets, and
    // the value is worked out from that rounded number: 3.14159 gives 3.142000. In H*A there is no
    // kind 1 item, so A is 0.
    const struct {
        ResultItem item;
        const wchar_t* expression;
        const wchar_t* formula;
        const wchar_t* value;
    } variables[] = {
        {Item(0, L"H", L"1+2.14159", 3.14159), L"H", L"3.142[1+2.14159]", L"3.142000"},
        {Item(5, L"K", L"", 1234.5678), L"K", L"1234.57[]", L"1234.570000"},
        // the display keeps %g; the evaluated text must not take an exponent the calculator cannot read
        {Item(0, L"H", L"", 1234567), L"H", L"1.23457e+006[]", L"1234570.000000"},
        {Item(0, L"H", L"", 1234567), L"H*2", L"(1.23457e+006[])*2", L"2469140.000000"},
        {Item(0, L"H", L"2+1", 3), L"H*A", L"(3[2+1])*0", L"0.000000"},
    };
    for (const auto& c : variables) {
        ResultRow r;
        r.ResultItems = {c.item};
        FormulaRequest request;
        request.Expression = c.expression;
        f = Form(split, r, request);
        EXPECT_EQ(f.formula, c.formula) << U8(c.expression);
        EXPECT_EQ(f.value, c.value) << U8(c.expression);
    }
    // Six significant digits are kept and written out in full, so 1234567 becomes 1234570.
    EXPECT_EQ(SignificantPlainText(1234567), L"1234570");
    EXPECT_EQ(SignificantPlainText(0.000123456789), L"0.000123457");
    EXPECT_EQ(SignificantPlainText(-2.5), L"-2.5");

    f = Form(split, ResultRow{});
    EXPECT_EQ(f.formula, L"0");
    EXPECT_EQ(f.value, L"0.000000");
}

TEST(FormulaStrategy, DirectResultsPartitionsAndEdits)
{
    CQVDMUniteFormulaResultStrategy united;
    ResultRow direct;
    // Type 1 takes its formula from the kind 4 item, although the request asks for A. The divisor
    // still applies and puts brackets around the text.
    direct.CalResultType = 1;
    direct.ResultItems = {Item(4, L"", L"3*2.5", 7.5)};
    Formed f = Form(united, direct);
    EXPECT_EQ(f.formula, L"3*2.5");
    EXPECT_EQ(f.value, L"7.500000");
    FormulaRequest halved;
    halved.Divisor = 2;
    f = Form(united, direct, halved);
    EXPECT_EQ(f.formula, L"(3*2.5)/2");
    EXPECT_EQ(f.value, L"3.750000");

    // A partition is formed as the total less the other partitions' shares, here 10-6 = 4 for 二区.
    // Partition mode fails when the name is empty or is not in the row.
    ResultRow parted;
    parted.ResultItems = {Item(1, L"", L"10", 10), Item(3, L"一区", L"", 6), Item(3, L"二区", L"", 4)};
    FormulaRequest partition;
    partition.PartitionMode = true;
    f = Form(united, parted, partition);
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.formula, L"");
    partition.PartitionName = L"二区";
    f = Form(united, parted, partition);
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.formula, L"10-6[其它分区]");
    EXPECT_EQ(f.value, L"4.000000");
    partition.PartitionName = L"三区";
    EXPECT_FALSE(Form(united, parted, partition).ok);

    ResultRow edited = parted;
    // Slot 2 holds the edited value, which both strategies share. Slot 8 is the formula for united
    // and slot 9 the one for split. Edited texts are returned as they stand, so 9.5 is not padded
    // to six decimals.
    edited.UserEditResult[2] = L"9.5";
    edited.UserEditResult[8] = L"united";
    edited.UserEditResult[9] = L"split";
    CQVDMSplitFormulaResultStrategy split;
    f = Form(split, edited);
    EXPECT_EQ(f.formula, L"split");
    EXPECT_EQ(f.value, L"9.5");
    f = Form(united, edited);
    EXPECT_EQ(f.formula, L"united");
    CString value;
    EXPECT_TRUE(united.FormValueText(edited, {}, value));
    EXPECT_EQ(value, L"9.5");

    ResultRow valued;
    valued.ResultItems = {Item(1, L"", L"10", 10), Item(0, L"AREACOE", L"1.2", 1.2)};
    // The deduction comes off A before the expression is applied: (10-2)*2*1.2 = 19.2. Taken off
    // after the doubling it would give 21.6.
    valued.ResultKouJians = {Single(37, 2)};
    FormulaRequest request;
    request.Expression = L"A*2";
    EXPECT_TRUE(united.FormValueText(valued, request, value));
    EXPECT_EQ(value, L"19.200000");
}

TEST(FormulaStrategy, AdjustmentTexts)
{
    CQVDMSplitFormulaResultStrategy split;
    CQVDMUniteFormulaResultStrategy united;
    // The sign follows the amount and the list it is in: a positive addition gets a plus, a
    // positive deduction a minus. Amounts are rounded to three decimals first, so 0.0004 vanishes
    // and 0.0006 shows as 0.001. Code 6 has a different name in each list. Parts of 0.3 and -0.3
    // cancel out in united, which then writes nothing, while split still lists both.
    const struct {
        bool deduction;
        AdjustItem item;
        const wchar_t* splitText;
        const wchar_t* unitedText;
    } cases[] = {
        {false, Single(1, 0.36), L"+0.36[墙洞侧壁]", L"+0.36[墙洞侧壁]"},
        {false, Single(1, -0.36), L"-0.36[墙洞侧壁]", L"-0.36[墙洞侧壁]"},
        {true, Single(37, 1.2), L"-1.2[门]", L"-1.2[门]"},
        {true, Single(37, -1.2), L"+1.2[门]", L"+1.2[门]"},
        {true, Single(37, 0.0004), L"", L""},
        {true, Single(37, 0.0006), L"-0.001[门]", L"-0.001[门]"},
        {false, Single(6, 0.25), L"+0.25[起卷]", L"+0.25[起卷]"},
        {false, Single(6, 0.25, L"0.25*4"), L"+0.25*4", L"+0.25*4"},
        {true, Single(6, 0.25), L"-0.25[砖外墙]", L"-0.25[砖外墙]"},
        {false, Single(0, 5), L"", L""},
        {false, Single(1, 5, L"x", 7), L"", L""},
        {false, Single(1, 0.5, L"3[x]", 3), L"+3[x]", L"+3[x]"},
        {false, Grouped(8, L"", {{L"a", L"", 0.3}, {L"b", L"x", 0.2}}), L"+(0.3[a]+0.2[b(x)])[柱侧]", L"+0.5[柱侧]"},
        {true, Grouped(37, L"", {{L"a", L"", -0.3}, {L"b", L"", 0.2}}), L"-(0.3[a]+0.2[b])[门]", L"+0.1[门]"},
        {true, Grouped(37, L"", {{L"a", L"", 0.3}, {L"", L"", -0.3}}), L"-(0.3[a]-0.3)[门]", L""},
        {false, Grouped(8, L"", {{L"", L"x", 0.5}}), L"+(0.5[(x)])[柱侧]", L"+0.5[柱侧]"},
    };
    for (const auto& c : cases) {
        std::vector<CString> s, u;
        if (c.deduction) {
            split.FormDeductionTexts({c.item}, s, 3, true);
            united.FormDeductionTexts({c.item}, u, 3, true);
        } else {
            split.FormAdditionTexts({c.item}, s, 3, true);
            united.FormAdditionTexts({c.item}, u, 3, true);
        }
        // An item without effect adds no entry to the list, which the table writes as an empty
        // text.
        EXPECT_EQ(s.empty() ? CString() : s[0], c.splitText) << U8(c.splitText);
        EXPECT_EQ(u.empty() ? CString() : u[0], c.unitedText) << U8(c.unitedText);
    }
    std::vector<CString> none;
    // The same item gave +3[x] above, where the last argument was true.
    split.FormAdditionTexts({Single(1, 0.5, L"3[x]", 3)}, none, 3, false);
    EXPECT_TRUE(none.empty());

    // Named groups label every group by its name, or the floor's when it has none.
    ResultRow row;
    // The first group is labelled with its own name, 1层, and the unnamed one takes the request's
    // floor, 2层. The row has no quantity items, so the formula starts directly with the additions.
    row.ResultZengJias = {Grouped(8, L"1", {{L"a", L"", 0.3}, {L"b", L"x", 0.2}}), Grouped(8, L"", {{L"c", L"", 1}})};
    FormulaRequest request;
    request.FloorName = L"2";
    EXPECT_EQ(Form(split, row, request).formula, L"+(0.3[a]+0.2[b(x)])[柱侧][1层]+(1[c])[柱侧][2层]");
    EXPECT_EQ(Form(united, row, request).formula, L"+0.5[柱侧][1层]+1[柱侧][2层]");
}

TEST(AdjustKinds, Lookups)
{
    // Additions and deductions have separate tables, so code 26 is a wall opening in one and a
    // parallel frame beam in the other.
    EXPECT_EQ(FindAdditionKindName(26), L"S>1m2墙洞");
    EXPECT_EQ(FindAdditionKindName(-9), L"框梁侧面");
    EXPECT_EQ(FindAdditionKindName(48), L"S>1m2门.窗侧壁");
    // ASSERT stops the test here, because the next line reads through the pointer.
    ASSERT_NE(FindDeductionKind(26), nullptr);
    EXPECT_STREQ(FindDeductionKind(26)->name, L"平行框架梁");
    for (int code : {-2, 10000, 10008, 10013, 10018, 167}) EXPECT_NE(FindDeductionKind(code), nullptr) << code;
    EXPECT_STREQ(FindDeductionKind(-2)->name, L"搁置");
    // A code that is not in the deduction table gives a null pointer, so the result must be tested
    // before its name is read. Gaps between known codes count too, as 9 shows.
    EXPECT_EQ(FindDeductionKind(0), nullptr);
    EXPECT_EQ(FindDeductionKind(9), nullptr);
}
