/*
 * Checks the parser behind edited formulas: calculating, putting variables in, locating errors,
 * expanding functions and listing names. The tests are mostly tables run through a single parser
 * object, so a result must not depend on the formula before it. The return value and the outputs
 * are checked separately, because many odd formulas succeed with a fallback value and some
 * failures still fill their output.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Utf8Text.h"
#include "formula/EditFormulaParser.h"
#include "os/TextCodec.h"

// Powers group from the left, so 2^3^2 is 8^2 = 64, and a leading minus binds before the power, so
// -2^2 is 4. An argument outside a function's range comes back unchanged with success, as LN(-1) =
// -1 does, and a division by zero gives the left operand, 6/0 = 6. ROUND acts like adding 0.5 and
// cutting toward zero: -2.6 becomes -2.1, then -2.
TEST(EditFormulaParser, Calculate)
{
    const double nan = std::nan("");
    const struct {
        const wchar_t* formula;
        double value;
        bool ok;
    } cases[] = {
        {L"2^3^2", 64, true},
        {L"-2^2", 4, true},
        {L"7%3", 1, true},
        {L"-7%3", -1, true},
        {L"(-2)^2", 4, true},
        {L"0^1", 0, true},
        {L"(-2)^1", -2, true},
        {L"(-8)^(1/3)", -8, true},
        {L"SIN(30)", 0.5, true},
        {L"sin(30)", 0.5, true},
        {L"RAD(180)", 3.141592653589793, true},
        {L"TAN(450)", 450, true},
        {L"TAN(-90)", -90, true},
        {L"TAN(45.5)", std::tan(45.5 * 3.14159265358979 / 180), true},
        {L"ARCSIN(1)", 1, true},
        {L"ARCCOS(1)", 0, true},
        {L"ARCTAN(1)", std::atan(1.0), true},
        {L"EXP(41)", std::exp(41.0), true},
        {L"EXP(41.5)", 41.5, true},
        {L"SQR(3)", 9, true},
        {L"ROUND(2.5)", 3, true},
        {L"ROUND(-2.5)", -2, true},
        {L"ROUND(-2.6)", -2, true},
        {L"INT(-2.7)", -2, true},
        {L"FRAC(-2.75)", -0.75, true},
        {L"pi", 3.14159265358979, true},
        {L"1.2.3", 1.2, true},
        {L"1 2", 1, true},
        {L"a", 0, true},
        {L"AB", 0, false},
        {L"(1+2", 3, true},
        {L"6/0", 6, true},
        {L"5%0", 5, true},
        {L"LN(-1)", -1, true},
        {L"SUM(1:3)", 0, true},
        {L"SUM(1,2,3)", 6, true},
        {L"AVERAGE(2,4)", 3, true},
        {L"POW(2,10)", 1024, true},
        {L"2[米]*3", 6, true},
    };
    CQVDMEditQTXMFormulaParser parser;
    for (const auto& c : cases) {
        CString display;
        // No case expects -99, so a value left unwritten is noticed, also for the failing AB,
        // which must give 0.
        double value = -99;
        EXPECT_EQ(parser.Calculate(c.formula, nullptr, display, value), c.ok) << U8(c.formula);
        EXPECT_NEAR(value, c.value, 1e-12) << U8(c.formula);
    }
    CString display;
    double value = 0;
    EXPECT_TRUE(parser.Calculate(L"LN(0)", nullptr, display, value));
    EXPECT_EQ(value, -HUGE_VAL);
    EXPECT_TRUE(parser.Calculate(L"SQRT(-4)", nullptr, display, value));
    // NaN equals nothing, itself included, so this result cannot go into the table above.
    EXPECT_TRUE(std::isnan(value));
    (void)nan;
}

TEST(EditFormulaParser, CalculateWithVariables)
{
    CQVDMEditQTXMFormulaParser parser;
    // The list is flat, three entries to a variable: name, text, value. A text that is a sum is
    // put in with brackets to keep its meaning in the product, (2+3)*4 = 20, while the single
    // number 4 goes in bare.
    std::vector<CString> vars = {L"A1", L"2+3", L"5", L"B1", L"4", L"4"};
    CString display;
    double value = 0;
    EXPECT_TRUE(parser.Calculate(L"A1*B1", &vars, display, value));
    EXPECT_EQ(display, L"(2+3)*4");
    EXPECT_EQ(value, 20);

    // Only A1 is left. The unknown B1 makes the call fail, but the display already shows A1
    // replaced.
    vars.resize(3);
    EXPECT_FALSE(parser.Calculate(L"A1*B1", &vars, display, value));
    EXPECT_EQ(display, L"(2+3)*B1");

    // Four entries are not whole triples, so the call fails before it touches either output.
    vars = {L"A1", L"2", L"2", L"B1"};
    display = L"kept";
    value = -1;
    EXPECT_FALSE(parser.Calculate(L"A1*B1", &vars, display, value));
    EXPECT_EQ(display, L"kept");
    EXPECT_EQ(value, -1);

    vars = {L"L", L"L2", L"L"};
    EXPECT_FALSE(parser.Calculate(L"L*L", &vars, display, value));  // put in once each, never looping
    EXPECT_EQ(display, L"L2*L2");
}

TEST(EditFormulaParser, ErrorPosition)
{
    // Indexes count from zero and -1 means no error. An unclosed bracket is reported at the last
    // character, so (1+2 gives 3. A minus after * is an error, but after ^ it is accepted.
    const struct {
        const wchar_t* formula;
        int index;
    } cases[] = {
        {L"", -1},  {L"+3", 0},   {L"3+", 1},     {L"2*-3", 1}, {L"2^-3", -1},  {L"()", 1},
        {L")(", 0}, {L"(1+2", 3}, {L"2 * 3", -1}, {L"^2", 0},   {L"(2)(3)", 2},
    };
    CQVDMEditQTXMFormulaParser parser;
    for (const auto& c : cases) EXPECT_EQ(parser.GetErrorPosition(c.formula), c.index) << U8(c.formula);
}

TEST(EditFormulaParser, ExpandFormula)
{
    // A range needs the same letters at both ends and is written in rising order without leading
    // zeros, so A03:A1 becomes A1+A2+A3. The range of 10001 names is refused. The keep flag
    // decides whether notes in square brackets stay in the text.
    const struct {
        const wchar_t* formula;
        bool keep;
        bool ok;
        const wchar_t* expanded;
    } cases[] = {
        {L"SUM(A1:A3,2)", true, true, L"(A1+A2+A3+2)"},
        {L"AVERAGE(A1,A2)", true, true, L"(A1+A2)/2"},
        {L"pow(A1,2)", true, true, L"(A1^2)"},
        {L"POW(A1)", true, false, L""},
        {L"POW(A1:A2)", true, false, L""},
        {L"A1*2[长度]", true, true, L"A1*2[长度]"},
        {L"A1*2[长度]", false, true, L"A1*2"},
        {L"SUM(A03:A1)", true, true, L"(A1+A2+A3)"},
        {L"SUM(A1:B3)", true, false, L""},
        {L"SUM(A1:A2:A3)", true, false, L""},
        {L"SUM+1", true, true, L"SUM+1"},
        {L"SUM()", true, true, L"SUM()"},
        {L"(1]", true, false, L"(1]"},
        {L"", true, true, L""},
        {L"SUM(A1:A10001)", true, false, L""},
    };
    CQVDMEditQTXMFormulaParser parser;
    for (const auto& c : cases) {
        CString out;
        EXPECT_EQ(parser.ExpandFormula(c.formula, out, c.keep), c.ok) << U8(c.formula);
        EXPECT_EQ(out, c.expanded) << U8(c.formula);
    }
    // The expansion is appended to what the string already holds, so a caller who wants the result
    // alone must pass an empty string, as the loop above does.
    CString out = L"x=";
    EXPECT_TRUE(parser.ExpandFormula(L"SUM(1,2)", out, true));
    EXPECT_EQ(out, L"x=(1+2)");
}

TEST(EditFormulaParser, GetVariables)
{
    // Names come in order of appearance with repeats kept. A range is filled in only inside a
    // function: SUM(A1:A3,2) gives A2 as well, while a bare X1:X3 gives just its two ends. The
    // unclosed (A1 fails and still lists A1.
    const struct {
        const wchar_t* formula;
        bool ok;
        std::vector<CString> names;
    } cases[] = {
        {L"A1+A1", true, {L"A1", L"A1"}}, {L"SUM(A1:A3,2)*L", true, {L"A1", L"A2", L"A3", L"L"}},
        {L"(R1*PI)", true, {L"R1"}},      {L"A1*2[B1 is text]", true, {L"A1"}},
        {L"X1:X3", true, {L"X1", L"X3"}}, {L"SIN(长度)+SIN30", true, {L"SIN30"}},
        {L"POW(A1:A2,2)", false, {}},     {L"(A1", false, {L"A1"}},
        {L"A 1%B", true, {L"A 1%B"}},
    };
    CQVDMEditQTXMFormulaParser parser;
    for (const auto& c : cases) {
        // The old entry must be gone after each call, also after one that fails.
        std::vector<CString> names = {L"stale"};
        EXPECT_EQ(parser.GetVariables(c.formula, names), c.ok) << U8(c.formula);
        EXPECT_EQ(names, c.names) << U8(c.formula);
    }
}
