/*
 * Supplies the function table and function arithmetic of one calculator, and evaluates formulas
 * whose names stand for given texts. FormulaEvaluator finds the name and reads the argument, then
 * calls ApplyFunction, which rewrites x in place or returns false outside the accepted domain.
 * CalcExpressionWithVars runs a fresh parser for each call, so no parsing state carries over.
 */
#include "formula/FormulaParser.h"

#include <cmath>

#include "formula/FormulaText.h"

// The order matters because the first matching prefix wins: with SIN before SINH, "SINH(1)" would
// match SIN and stop at the H. The empty entry 0 is never looked up.
CQVDMFormulaParser::CQVDMFormulaParser()
    : FormulaEvaluator(
          {L"",    L"ABS", L"SQR",    L"SINH",   L"COSH", L"TANH", L"ARCTAN", L"LN",     L"LOG",    L"EXP",   L"SIN",
           L"COS", L"TAN", L"ARCSIN", L"ARCCOS", L"INT",  L"RAD",  L"DEG",    L"ARSINH", L"ARCOSH", L"ARTANH"},
          false, false)
{}

// Every domain test is written so that a NaN argument is refused.
bool CQVDMFormulaParser::ApplyFunction(const CString& name, double& x)
{
    if (name == L"ABS") x = std::fabs(x);
    else if (name == L"SQR") {
        // SQR is the square root in this calculator.
        if (!(x >= 0)) return false;
        x = std::sqrt(x);
    } else if (name == L"SINH") x = std::sinh(x);
    else if (name == L"COSH") x = std::cosh(x);
    else if (name == L"TANH") x = std::tanh(x);
    else if (name == L"ARCTAN") x = std::atan(x);
    else if (name == L"LN") {
        if (!(x >= 0)) return false;
        x = std::log(x);
    } else if (name == L"LOG") {
        if (!(x >= 0)) return false;
        x = std::log10(x);
    } else if (name == L"EXP") {
        if (!(x <= 41)) return false;
        x = std::exp(x);
    } else if (name == L"SIN") x = std::sin(x * kAnglePi / 180);
    else if (name == L"COS") x = std::cos(x * kAnglePi / 180);
    else if (name == L"TAN") {
        // Reduces whole degrees by full turns and keeps the fraction: 450.5 becomes 90 + 0.5,
        // while 450 becomes 90 and is refused. fmod keeps the sign, hence the negative angles in
        // the test; an infinite argument turns into NaN.
        const double whole = std::trunc(x);
        x = std::fmod(whole, 360) + (x - whole);
        if (std::isnan(x) || x == 90 || x == 270 || x == -90 || x == -270) return false;
        x = std::tan(x * kAnglePi / 180);
    } else if (name == L"ARCSIN") {
        if (!(std::fabs(x) < 1)) return false;
        // The inverse functions answer in radians, although SIN, COS and TAN take degrees.
        x = std::asin(x);
    } else if (name == L"ARCCOS") {
        if (!(std::fabs(x) <= 1)) return false;
        x = std::acos(x);
    } else if (name == L"INT") x = std::trunc(x);
    else if (name == L"RAD") x = x * kFullPi / 180;
    else if (name == L"DEG") x = x * 180 / kFullPi;
    else if (name == L"ARSINH") x = std::log(x + std::sqrt(x * x + 1));
    else if (name == L"ARCOSH") {
        if (!(std::fabs(x) >= 1)) return false;
        x = std::log(x + std::sqrt(x * x - 1));
    } else if (name == L"ARTANH") {
        if (!(std::fabs(x) <= 1)) return false;
        x = 0.5 * std::log((1 + x) / (1 - x));
    }
    return true;
}

bool CalcExpressionWithVars(const CString& formula, std::vector<CString> variables, CString& displayText, double& value)
{
    CString display = formula, evaluated = formula;
    if (!SubstituteVariables(display, evaluated, variables)) return false;
    // Written before the evaluation, so the display text is there even when the function returns
    // false.
    displayText = display;
    CQVDMFormulaParser parser;
    std::uint16_t position = 1;  // stays non-zero when the evaluation caught an exception
    CString error;
    value = parser.Evaluate(evaluated, 0, position, error);
    return position == 0;
}
