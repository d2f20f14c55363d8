#pragma once

// A number format code read: its sections, each section's tokens and condition.
#include <string>
#include <utility>
#include <vector>

namespace sheet::format {

enum class Kind {
    Literal,
    Zero,      // 0
    Hash,      // #
    Question,  // ?
    Point,
    Comma,
    Percent,
    Exponent,  // E+ or E- (text holds the sign)
    At,
    General,
    Slash,
    Year,
    Month,
    Minute,
    Day,
    Hour,
    Second,
    SubSecond,  // the "0"s after a point in a time
    AmPm,       // count: 0 AM/PM, 1 A/P, 2 上午/下午
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
};

struct Token {
    Token(Kind k, std::string t = {}, int c = 1) : kind(k), text(std::move(t)), count(c) {}
    Kind kind;
    std::string text;  // Literal, Exponent sign
    int count;         // run length of a date letter, style of AmPm, digits of SubSecond
};

inline bool IsDigitPlaceholder(Kind k) { return k == Kind::Zero || k == Kind::Hash || k == Kind::Question; }

// A token of a date or time.
bool IsDatePart(Kind k);

// Splits a code into its sections at the semicolons outside quotes, brackets and escapes.
std::vector<std::string> SplitSections(const std::string& code);

std::vector<Token> Tokenize(const std::string& section);

// Whether the section shows a date or time.
bool IsDateSection(const std::vector<Token>& tokens);

// In a date section: "m" after an hour or before a second is minutes; ".00" after seconds is a
// fraction of a second; slashes are plain text.
void ResolveDateTokens(std::vector<Token>& tokens);

// The condition tag of a section ("[>=100]"), as its operator and number; false when none.
bool Condition(const std::string& section, std::pair<std::string, double>& condition);

}  // namespace sheet::format
