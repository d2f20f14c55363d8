#pragma once

// A section of a format code that shows a number: where the parts of the number go among its tokens
// (worked out once per code), and the text it shows for a number, fractions included.
#include <cstddef>
#include <string>
#include <vector>

#include "FormatCode.h"

namespace sheet::format {

// What a token of a number's section shows: the first integer slot takes every integer digit (or
// its own, with literals between the slots), each fraction slot one decimal, the first exponent
// slot the exponent.
enum class SlotRole : unsigned char { None, FirstInteger, Integer, Fraction, FirstExponent };

// Where the parts of a number go in a section's tokens: what FormatPlainNumber needs of the code
// alone, worked out once per code.
// A code is simple when its texts and digit slots fit these (a number's integer digits too).
constexpr size_t kSimpleDigits = 32;
constexpr size_t kSimpleLiterals = 64;

struct NumberPlan {
    bool simple = false;  // no exponent, no General, slots that take their digits in one piece
    std::vector<SlotRole> role;
    std::vector<int> fractionAt;  // a fraction slot's place among the fraction slots
    bool fraction = false;        // a slash after digit placeholders: a fraction
    bool onlyText = false;        // no digit placeholders
    size_t point = 0, exponent = 0;
    int percent = 0;
    std::vector<size_t> integerSlots, fractionSlots, exponentSlots;
    bool grouping = false;
    int scaleCommas = 0;
    std::vector<bool> droppedComma;
    bool engineering = false;
    int zerosFromFirst = 0;
    bool literalInside = false;
    int exponentZeros = 0;
};

NumberPlan PlanNumber(const std::vector<Token>& tokens);

// The text of a number under a section that shows numbers; `showSign` puts a '-' before a negative one
// (the first section's way; a section for negatives shows its own text).
std::string FormatPlainNumber(double value, const std::vector<Token>& tokens, const NumberPlan& plan, bool showSign);

}  // namespace sheet::format
