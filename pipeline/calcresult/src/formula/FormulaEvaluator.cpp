/*
 * Evaluates arithmetic text by recursive descent, computing values as it reads instead of building
 * a tree. Evaluate prepares the text, loads the first token and runs ParseExpression, which
 * descends through term, power, unary minus and factor; the factor level calls back up for
 * parentheses and hands named functions to the subclass through ApplyFunction. The levels share
 * m_text, m_position and m_token, and each expects the current token to be the first one not yet
 * consumed. A refused operation only sets m_error and parsing goes on.
 */
#include "formula/FormulaEvaluator.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cwctype>
#include <exception>
#include <string>

#include "formula/FormulaText.h"
#include "formula/WStrHelpers.h"

namespace {

const wchar_t kPiText[] = L"3.14159265358979";
constexpr int kPiShift = 14;  // "3.14159265358979" is 14 characters longer than "PI"

bool IsNumberChar(wchar_t c) { return c == L'.' || (c >= L'0' && c <= L'9'); }

}  // namespace

int TruncateToInt32(double x)
{
    // Tested before the cast because converting NaN or an out-of-range double to int is undefined
    // in C++.
    if (std::isnan(x) || x >= 2147483648.0 || x < -2147483648.0) return INT_MIN;
    return static_cast<int>(x);
}

FormulaEvaluator::FormulaEvaluator(std::vector<CString> functionNames, bool remainder, bool powerOfNaN)
    : m_functions(std::move(functionNames)), m_remainder(remainder), m_powerOfNaN(powerOfNaN)
{}

double FormulaEvaluator::Evaluate(CString text, double variableValue, std::uint16_t& errorPosition, CString& errorText)
{
    (void)variableValue;  // accepted like the design's, never used: A stays 0
    try {
        ReplaceWholeWord(text, L"PI", kPiText);
        m_error.clear();
        TrimLeadingBlanks(text);
        TrimTrailingBlanks(text);
        m_text = text;
        m_position = 0;
        NextToken();
        const double result = ParseExpression();
        // Token 0 means the end of the text was reached. Position 0 says just that: after 1/0 the
        // message is in errorText while the position is still 0.
        if (m_token == 0) {
            errorText = m_error;
            errorPosition = 0;
            return result;
        }
        const int count = CountWholeWord(m_text.substr(0, m_position), kPiText);
        // Maps the position back to the text before PI was replaced. "PI+)" becomes
        // "3.14159265358979+)" and stops at 18; one PI lies before that, so 18 - 14 = 4, the place
        // of ")" as written.
        errorPosition = static_cast<std::uint16_t>(m_position - static_cast<std::size_t>(kPiShift * count));
        FormatWStr(errorText, L"表达式在位置  %d 有错误！", static_cast<int>(errorPosition));
        errorText += m_error + L"!";
        return result;
    } catch (const std::exception& e) {
        errorText = L"E2 " + AnsiToWStr(e.what());
        return 0;
    }
}

void FormulaEvaluator::NextToken()
{
    do {
        ++m_position;
        m_token = m_position <= m_text.size() ? m_text[m_position - 1] : 0;
    } while (m_token == L' ');
}

double FormulaEvaluator::ParseExpression()
{
    double value = ParseTerm();
    while (m_token == L'+' || m_token == L'-') {
        const wchar_t op = m_token;
        NextToken();
        const double right = ParseTerm();
        value = op == L'+' ? value + right : value - right;
    }
    return value;
}

double FormulaEvaluator::ParseTerm()
{
    double value = ParsePower();
    while (m_token == L'*' || m_token == L'/' || (m_remainder && m_token == L'%')) {
        const wchar_t op = m_token;
        NextToken();
        const double right = ParsePower();
        // A zero divisor leaves the left operand unchanged, so 6/0+1 goes on to 7 with the message
        // kept in m_error.
        if (op == L'*') value *= right;
        else if (right == 0) m_error = op == L'/' ? L" (被除数不能为 0 )" : L" (求余数不能为 0 )";
        else value = op == L'/' ? value / right : std::fmod(value, right);
    }
    return value;
}

double FormulaEvaluator::ParsePower()
{
    double value = ParseUnary();
    while (m_token == L'^') {
        NextToken();
        // Both operands come from ParseUnary, so a minus binds tighter than ^: -2^2 is 4, and 2^-1
        // is 0.5.
        const double exponent = ParseUnary();
        // A base of zero or below is raised only to a whole exponent of magnitude above 1. (-8)^3
        // gives -512; (-8)^0.5 is refused and the value stays -8.
        const bool wholeExponent = std::fabs(exponent) > 1 && exponent == std::trunc(exponent);
        if (value > 0 || (m_powerOfNaN && std::isnan(value)) || (value <= 0 && wholeExponent))
            value = std::pow(value, exponent);
        else m_error = L" 表达式中的乘方运算符号(^)使用错误! ";
    }
    return value;
}

double FormulaEvaluator::ParseUnary()
{
    if (m_token != L'-') return ParseFactor();
    NextToken();
    return -ParseFactor();
}

double FormulaEvaluator::ReadNumber(std::size_t start) const
{
    // The longest decimal prefix of the run, blanks included: "1.2.3" is 1.2 and "1 2" is 1.
    std::string digits;
    bool point = false;
    // start is the 1-based position of the first digit, and m_position already stands on the token
    // after the run, so m_position - 1 is the exclusive end index.
    for (std::size_t i = start - 1; i < m_position - 1; ++i) {
        const wchar_t c = m_text[i];
        if (c == L'.' && !point) point = true;
        else if (!(c >= L'0' && c <= L'9')) break;
        digits.push_back(static_cast<char>(c));
    }
    double value = 0;
    // If nothing converts, as with a lone ".", value keeps its 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

double FormulaEvaluator::ParseFactor()
{
    if (IsNumberChar(m_token)) {
        const std::size_t start = m_position;
        while (IsNumberChar(m_token)) NextToken();
        return ReadNumber(start);
    }
    if (m_token == L'(') {
        NextToken();
        const double value = ParseExpression();
        if (m_token == L')') NextToken();
        return value;
    }
    const std::size_t at = m_position - 1;  // index of the token
    if (m_token == 0) return 0;
    // A letter after the A means a function name, so ABS or ARCTAN is not taken for the variable.
    const wchar_t next = at + 1 < m_text.size() ? static_cast<wchar_t>(std::towupper(m_text[at + 1])) : 0;
    if (std::towupper(m_token) == L'A' && !(next >= L'A' && next <= L'Z')) {
        NextToken();
        return m_variableA;
    }
    // Entry 0 is skipped, and the first name that matches wins, so a name must stand before any
    // shorter name it begins with.
    for (std::size_t f = 1; f < m_functions.size(); ++f) {
        const CString& name = m_functions[f];
        CString piece = m_text.substr(at, name.size());
        WStrToUpper(piece);
        if (name.empty() || piece != name) continue;
        m_position = at + name.size();
        NextToken();
        // The argument is one factor: SQR 4+5 applies the function to 4 and then adds 5. A
        // negative argument needs parentheses, as in ABS(-5).
        double x = ParseFactor();
        if (!ApplyFunction(name, x)) m_error = L"计算表达式中的函数使用有错误！";
        return x;
    }
    // The token is not consumed. Unless a calling level can use it as an operator, parsing ends
    // here and Evaluate reports its position.
    return 0;
}
