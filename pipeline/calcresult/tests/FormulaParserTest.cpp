/*
 * Pins down the calculator for formula texts and the helpers around it. Evaluate returns a value
 * together with a position and a message. A position other than zero means that the text was
 * rejected there, while zero can still come with a message about a function, a power or a
 * division. CalcExpressionWithVars puts the variables' texts in first, then evaluates, and fails
 * only for the first sort of error or for a bad variable list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Utf8Text.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaText.h"
#include "os/TextCodec.h"

namespace {

// The messages are compared exactly, so the leading spaces in the next two belong to the text.
const CString kFunctionError = L"计算表达式中的函数使用有错误！";
const CString kPowerError = L" 表达式中的乘方运算符号(^)使用错误! ";
const CString kDivideError = L" (被除数不能为 0 )";

struct Evaluated {
    double value;
    std::uint16_t position;
    CString error;
};

Evaluated EvaluateText(const CString& text)
{
    CQVDMFormulaParser parser;
    // 7777 is no expected position, so a zero in the result proves that Evaluate wrote it.
    Evaluated e{0, 7777, L""};
    e.value = parser.Evaluate(text, 0, e.position, e.error);
    return e;
}

}  // namespace

TEST(FormulaParser, GrammarAndFunctions)
{
    // Positions count from one after spaces are dropped, so "  PI+)" fails at 4. A bad argument
    // comes back with a message: ARCSIN(1) gives 1, and TAN(450) gives 90, one full turn less. SQR
    // is the square root here, SQR(16) = 4, whereas the edit parser squares with it.
    const struct {
        const wchar_t* text;
        double value;
        std::uint16_t position;
        const CString* error;
    } cases[] = {
        {L"2+3*4", 14, 0, nullptr},
        {L"(2+3)*4", 20, 0, nullptr},
        {L"2^3^2", 64, 0, nullptr},
        {L"-2^2", 4, 0, nullptr},
        {L"2^-1", 0.5, 0, nullptr},
        {L"10/4/5", 0.5, 0, nullptr},
        {L"pi", 3.14159265358979, 0, nullptr},
        {L"PI*2", 2 * 3.14159265358979, 0, nullptr},
        {L"2PI", 2, 2, nullptr},
        {L"SIN(30)", 0.5, 0, nullptr},
        {L"COS 60", 0.5, 0, nullptr},
        {L"TAN(45)", 1, 0, nullptr},
        {L"sin(30)+1", 1.5, 0, nullptr},
        {L"TAN(90)", 90, 0, &kFunctionError},
        {L"TAN(450)", 90, 0, &kFunctionError},
        {L"TAN(-270)", -270, 0, &kFunctionError},
        {L"ARCSIN(1)", 1, 0, &kFunctionError},
        {L"ARCCOS(1)", 0, 0, nullptr},
        {L"INT(-2.7)", -2, 0, nullptr},
        {L"RAD(180)", 3.141592653589793, 0, nullptr},
        {L"EXP(41)", std::exp(41.0), 0, nullptr},
        {L"EXP(41.5)", 41.5, 0, &kFunctionError},
        {L"SQR(-4)", -4, 0, &kFunctionError},
        {L"SQR(16)", 4, 0, nullptr},
        {L"5/0", 5, 0, &kDivideError},
        {L"0^0.5", 0, 0, &kPowerError},
        {L"(-2)^2", 4, 0, nullptr},
        {L"(-2)^-2", 0.25, 0, nullptr},
        {L"0^1", 0, 0, &kPowerError},
        {L"2+*3", 2, 0, nullptr},
        {L"--2", -2, 0, nullptr},
        {L"+2", 2, 0, nullptr},
        {L"(2", 2, 0, nullptr},
        {L"", 0, 0, nullptr},
        {L"2)", 2, 2, nullptr},
        {L"2x", 2, 2, nullptr},
        {L"B+1", 0, 1, nullptr},
        {L"  PI+)", 3.14159265358979, 4, nullptr},
        {L"1 2", 1, 0, nullptr},
        {L"1.2.3", 1.2, 0, nullptr},
        {L"a", 0, 0, nullptr},
        {L"AB", 0, 1, nullptr},
        {L"7%3", 7, 2, nullptr},  // no remainder operator in this calculator
    };
    for (const auto& c : cases) {
        const Evaluated e = EvaluateText(c.text);
        EXPECT_NEAR(e.value, c.value, 1e-12) << U8(c.text);
        EXPECT_EQ(e.position, c.position) << U8(c.text);
        // The text for a rejected formula contains its position, so those messages are checked on
        // their own below.
        if (c.position == 0) {
            EXPECT_EQ(e.error, c.error ? *c.error : CString()) << U8(c.text);
        }
    }
    // The table's tolerance would hide the difference between this number and the shorter constant
    // that PI gives. The exact comparison shows that RAD works with more digits.
    EXPECT_EQ(EvaluateText(L"RAD(180)").value, 3.141592653589793);
    EXPECT_EQ(EvaluateText(L"2)").error, L"表达式在位置  2 有错误！!");
    EXPECT_EQ(EvaluateText(L"5/0+x").error, L"表达式在位置  5 有错误！ (被除数不能为 0 )!");
}

TEST(FormulaParser, CalcExpressionWithVars)
{
    // Brackets are added only where the neighbouring operator needs them: L+2 becomes 2+1+2, but
    // L*2 becomes (2+1)*2. A text that merely starts and ends with brackets is still wrapped.
    // Without that, (2)+(1)/2 would give 2.5 in place of 1.5.
    const struct {
        const wchar_t* formula;
        std::vector<CString> vars;
        bool ok;
        const wchar_t* display;
        double value;
    } cases[] = {
        {L"L*2", {L"L", L"3[2*1.5]", L"3"}, true, L"3[2*1.5]*2", 6},
        {L"L*2", {L"L", L"2+1", L"3"}, true, L"(2+1)*2", 6},
        {L"L+2", {L"L", L"2+1", L"3"}, true, L"2+1+2", 5},
        {L"L/2", {L"L", L"(2)+(1)", L"3"}, true, L"((2)+(1))/2", 1.5},
        {L"2*l", {L"L", L"2+1", L"3"}, true, L"2*(2+1)", 6},
        {L"LL", {L"L", L"2+1", L"3"}, false, L"LL", 0},
        {L"L1", {L"L", L"2+1", L"3"}, false, L"L1", 0},
        {L"5/0", {}, true, L"5/0", 5},  // a function, division or power error still succeeds
        {L"SQR(-4)", {}, true, L"SQR(-4)", -4},
        {L"0^0.5", {}, true, L"0^0.5", 0},
        {L"2x", {}, false, L"2x", 2},
        // a value text that holds its own name is put in once per occurrence
        {L"X+X", {L"X", L"X1", L"X"}, false, L"X1+X1", 0},
    };
    for (const auto& c : cases) {
        CString display;
        double value = -1;
        EXPECT_EQ(CalcExpressionWithVars(c.formula, c.vars, display, value), c.ok) << U8(c.formula);
        EXPECT_EQ(display, c.display) << U8(c.formula);
        EXPECT_DOUBLE_EQ(value, c.value) << U8(c.formula);
    }
    CString display = L"kept";
    double value = -1;
    // Two entries do not make a name, text and value triple, so the call is refused and both
    // outputs keep their contents.
    EXPECT_FALSE(CalcExpressionWithVars(L"L", {L"L", L"1"}, display, value));
    EXPECT_EQ(display, L"kept");
    EXPECT_EQ(value, -1);
}

TEST(FormulaText, WholeWordsAndBraces)
{
    // Case is ignored, and a letter or digit next to the match makes it part of a longer word, so
    // A1 is not found inside A12. A Chinese character or an underscore does not extend the word,
    // which is why 长A1_ matches at index 1.
    EXPECT_EQ(FindWholeWord(L"A12+A1", L"A1"), 4);
    EXPECT_EQ(FindWholeWord(L"xa1", L"A1"), -1);
    EXPECT_EQ(FindWholeWord(L"a1*2", L"A1"), 0);
    EXPECT_EQ(FindWholeWord(L"", L"A1"), -1);
    EXPECT_EQ(FindWholeWord(L"长A1_", L"A1"), 1);
    EXPECT_EQ(CountWholeWord(L"A1+A1*A11", L"A1"), 2);
    EXPECT_EQ(CountWholeWord(L"PI+pi*PI2", L"PI"), 2);
    CString t = L"pi*2+PI2";
    ReplaceWholeWord(t, L"PI", L"3.14159265358979");
    EXPECT_EQ(t, L"3.14159265358979*2+PI2");

    // Each brace is replaced by a fixed phrase, and decoding must restore the text exactly.
    CString braces = L"清单{1}定额{2}";
    EncodeBraces(braces);
    EXPECT_EQ(braces, L"清单大括号左1大括号右定额大括号左2大括号右");
    DecodeBraces(braces);
    EXPECT_EQ(braces, L"清单{1}定额{2}");
}
