#pragma once

#include <cstdint>
#include <vector>

#include "os/CString.h"

// The recursive-descent calculator that both formula parsers share: + -, then * / (and % where
// the parser allows it), then ^ (left-associative), then a unary minus, then a factor (number,
// parenthesis, the variable A, a function of one factor). Only U+0020 is a blank. Positions are
// 1-based: position p designates the character at index p - 1.
class FormulaEvaluator {
public:
    virtual ~FormulaEvaluator() = default;

    // The value of the text. errorPosition is 0 when the whole text was taken, else the position
    // where parsing stopped, counted in the text as written (each "PI" two characters); errorText
    // the message. A caught standard exception gives 0 and "E2 " + its message, and leaves
    // errorPosition as the caller set it.
    double Evaluate(CString text, double variableValue, std::uint16_t& errorPosition, CString& errorText);

protected:
    FormulaEvaluator(std::vector<CString> functionNames, bool remainder, bool powerOfNaN);
    // Applies the named function to x; false (x holding what the caller keeps) when refused.
    virtual bool ApplyFunction(const CString& name, double& x) = 0;

private:
    void NextToken();
    double ParseExpression();
    double ParseTerm();
    double ParsePower();
    double ParseUnary();
    double ParseFactor();
    double ReadNumber(std::size_t start) const;

    CString m_text;
    CString m_error;
    double m_variableA = 0;
    std::vector<CString> m_functions;
    bool m_remainder;
    bool m_powerOfNaN;
    std::size_t m_position = 0;
    wchar_t m_token = 0;
};

// The saturating truncation of the 32-bit integer conversions of INT, TAN and ROUND.
int TruncateToInt32(double x);

constexpr double kAnglePi = 3.14159265358979;
constexpr double kFullPi = 3.141592653589793;
