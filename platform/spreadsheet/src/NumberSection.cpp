/*
 * Turns a number into text under one section of a format code, in two stages. PlanNumber looks at
 * the tokens alone and records which are integer, fraction and exponent slots, what scales the
 * value and whether the short path applies. FormatPlainNumber takes that plan with a value, scales
 * and rounds the value, then writes the tokens out from left to right. A plan holds token indices,
 * so it must be used with the very tokens it was made from. A section with a slash after digit
 * placeholders goes to FormatFraction instead, which works from the tokens directly.
 */
#include "NumberSection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "NumberText.h"

namespace sheet::format {
namespace {

// The best fraction num/den with den < limit for a value in [0, 1).
void BestFraction(double value, int limit, long long& num, long long& den)
{
    // The search starts from 0/1, whose error is the value itself, so a value closer to zero than
    // to the other candidates gives 0.
    num = 0;
    den = 1;
    double bestError = value;
    for (long long d = 1; d < limit; ++d) {
        const long long n = std::llround(value * static_cast<double>(d));
        const double error = std::fabs(value - static_cast<double>(n) / static_cast<double>(d));
        // The margin keeps the smallest denominator among equal fractions: 0.5 is met at 1/2, and
        // 2/4 or 3/6 is no closer, so it does not replace it.
        if (error < bestError - 1e-12) {
            bestError = error;
            num = n;
            den = d;
        }
    }
}

// Splits the tokens around the first slash and fills the parts on each side. The search for that
// slash has no end check, so the tokens must hold one; FormatPlainNumber calls this only when the
// plan has found it. With "# ?/?", 2.25 splits into 2 and 0.25 and shows "2 1/4".
std::string FormatFraction(double value, const std::vector<Token>& tokens, bool showSign)
{
    // [whole placeholders] literal numerator / denominator
    size_t slash = 0;
    while (tokens[slash].kind != Kind::Slash) ++slash;
    size_t numStart = slash;
    while (numStart > 0 && IsDigitPlaceholder(tokens[numStart - 1].kind)) --numStart;
    size_t denEnd = slash + 1;
    while (denEnd < tokens.size() && IsDigitPlaceholder(tokens[denEnd].kind)) ++denEnd;
    // A literal right after the slash may give the denominator. atoll returns 0 for text that does
    // not start with a number, and the search for the best fraction is used then.
    long long fixedDen = 0;
    if (denEnd == slash + 1 && denEnd < tokens.size() && tokens[denEnd].kind == Kind::Literal)
        fixedDen = std::atoll(tokens[denEnd].text.c_str());
    bool hasWhole = false;
    for (size_t i = 0; i < numStart; ++i) hasWhole = hasWhole || IsDigitPlaceholder(tokens[i].kind);

    const double magnitude = std::fabs(value);
    // Without a whole part the fraction carries the full magnitude, so 2.5 becomes 5/2 rather than
    // 2 and 1/2.
    double whole = hasWhole ? std::floor(magnitude) : 0;
    double rest = magnitude - whole;
    long long num = 0, den = 1;
    const int denDigits = static_cast<int>(denEnd - slash - 1);
    if (fixedDen > 0) {
        den = fixedDen;
        // A fixed denominator is kept as given and not reduced: 0.3 over 8 is 2.4 eighths and
        // shows 2/8.
        num = std::llround(rest * static_cast<double>(den));
    } else {
        // The limit is exclusive: one placeholder under the slash allows denominators up to 9, two
        // up to 99.
        BestFraction(rest, static_cast<int>(std::pow(10, std::max(1, denDigits))), num, den);
    }
    // The nearest fraction can be a full one: 2.97 with one denominator digit gives 1/1, which
    // moves into the whole part and shows 3.
    if (num == den && hasWhole) {
        whole += 1;
        num = 0;
    }
    std::string out = showSign && value < 0 ? "-" : "";
    std::string wholeText = hasWhole ? Printf("%.*f", whole, 0) : "";
    // A zero whole part is left out beside a fraction (0.5 shows "1/2") but kept when there is no
    // fraction either, so that zero still shows "0".
    const bool showWhole = hasWhole && (whole != 0 || num == 0);
    const bool showFraction = num != 0 || !hasWhole;
    bool placeholderSeen = false;
    for (size_t i = 0; i < numStart; ++i) {
        if (tokens[i].kind == Kind::Literal) {
            // Text before the number always shows; text between whole and fraction only with both.
            if (!placeholderSeen || (showWhole && showFraction)) out += tokens[i].text;
        } else if (IsDigitPlaceholder(tokens[i].kind)) {
            placeholderSeen = true;
            if (showWhole) out += wholeText;
            // The first placeholder writes the whole part in full; clearing it keeps the others
            // from repeating it.
            wholeText.clear();
        }
    }
    if (showFraction) {
        const size_t numWidth = slash - numStart;
        out += PadLeft(std::to_string(num), numWidth, ' ') + "/" +
               (fixedDen > 0 ? std::to_string(den) : std::to_string(den));
    }
    // With a fixed denominator, denEnd is the literal that holds it. It has been written already,
    // so the text after it starts one token later.
    for (size_t i = fixedDen > 0 ? denEnd + 1 : denEnd; i < tokens.size(); ++i)
        if (tokens[i].kind == Kind::Literal) out += tokens[i].text;
    // A fraction with nothing before it and no whole part shows "0".
    if (out.empty() || out == "-") out += "0";
    return out;
}

}  // namespace

// Works in passes over the tokens, and the order matters: the point and exponent must be known
// before placeholders can be sorted into slots, and the slots before commas can be judged.
NumberPlan PlanNumber(const std::vector<Token>& tokens)
{
    NumberPlan plan;
    for (const auto& t : tokens)
        if (t.kind == Kind::Slash) {
            bool digitsBefore = false;
            for (const auto& u : tokens) {
                if (&u == &t) break;
                digitsBefore = digitsBefore || IsDigitPlaceholder(u.kind);
            }
            if (digitsBefore) {
                // The other fields keep their defaults here, which is why FormatPlainNumber tests
                // for a fraction before it reads them.
                plan.fraction = true;
                return plan;
            }
        }

    // Where the parts of the number are.
    size_t point = tokens.size(), exponent = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i) {
        // Only the first point counts, and only when it comes before the exponent. Both indices
        // stay at tokens.size() when there is no such token, so comparisons with them need no
        // special case.
        if (tokens[i].kind == Kind::Point && point == tokens.size() && exponent == tokens.size()) point = i;
        if (tokens[i].kind == Kind::Exponent && exponent == tokens.size()) exponent = i;
        if (tokens[i].kind == Kind::Percent) ++plan.percent;
    }
    plan.point = point;
    plan.exponent = exponent;
    const size_t integerEnd = std::min(point, exponent);
    auto& integerSlots = plan.integerSlots;
    auto& fractionSlots = plan.fractionSlots;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!IsDigitPlaceholder(tokens[i].kind)) continue;
        if (i < integerEnd) integerSlots.push_back(i);
        else if (i < exponent) fractionSlots.push_back(i);
        else plan.exponentSlots.push_back(i);
    }
    // A comma between integer placeholders groups thousands; commas after the last placeholder
    // scale by a thousand each; any other comma shows nothing.
    plan.droppedComma.assign(tokens.size(), false);
    // In "#,##0," the last slot is token 4. The comma at 1 lies between integer slots and turns
    // grouping on; the one at 5 comes after the last slot and divides by 1000, so 1234567 shows
    // "1,235".
    size_t lastSlot = 0;
    for (size_t i = 0; i < exponent; ++i)
        if (IsDigitPlaceholder(tokens[i].kind)) lastSlot = i;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Comma) continue;
        const bool placeholderBefore = !integerSlots.empty() && integerSlots.front() < i;
        if (i < integerEnd && placeholderBefore && !integerSlots.empty() && integerSlots.back() > i)
            plan.grouping = true;
        else if (i > lastSlot && i < exponent && (placeholderBefore || !fractionSlots.empty())) ++plan.scaleCommas;
        // Separators are put in while the digits are grouped, so a comma token does not print
        // itself.
        plan.droppedComma[i] = true;
    }
    plan.onlyText = integerSlots.empty() && fractionSlots.empty();
    for (size_t slot : integerSlots) plan.engineering = plan.engineering || tokens[slot].kind == Kind::Hash;
    // Counts the slots from the first one that is not '#' to the last, which is the least number
    // of integer positions to fill: 1 for "#,##0", 4 for "0,000".
    for (size_t k = 0; k < integerSlots.size(); ++k)
        if (tokens[integerSlots[k]].kind != Kind::Hash) {
            plan.zerosFromFirst = static_cast<int>(integerSlots.size() - k);
            break;
        }
    // Text between the first and last integer slots, as in "000-0000", means the digits cannot be
    // written in one piece.
    for (size_t i = integerSlots.empty() ? 0 : integerSlots.front(); !integerSlots.empty() && i < integerSlots.back();
         ++i)
        plan.literalInside = plan.literalInside || tokens[i].kind == Kind::Literal;
    for (size_t slot : plan.exponentSlots) plan.exponentZeros += tokens[slot].kind == Kind::Zero ? 1 : 0;
    // Both tables are as long as the tokens, so the writing loops can look up a token's part by
    // its own index.
    plan.role.assign(tokens.size(), SlotRole::None);
    plan.fractionAt.assign(tokens.size(), -1);
    for (size_t k = 0; k < integerSlots.size(); ++k)
        plan.role[integerSlots[k]] = k == 0 ? SlotRole::FirstInteger : SlotRole::Integer;
    for (size_t k = 0; k < fractionSlots.size(); ++k) {
        plan.role[fractionSlots[k]] = SlotRole::Fraction;
        plan.fractionAt[fractionSlots[k]] = static_cast<int>(k);
    }
    // The first exponent slot writes the whole exponent; the others keep the role None and write
    // nothing.
    if (!plan.exponentSlots.empty()) plan.role[plan.exponentSlots.front()] = SlotRole::FirstExponent;
    size_t literals = 0;
    bool general = false;
    for (const auto& t : tokens) {
        // A token that is not a literal counts as one character. The sum therefore bounds what the
        // tokens write, except for the first integer slot, whose digits FormatPlainNumber checks
        // itself.
        literals += t.kind == Kind::Literal ? t.text.size() : 1;
        general = general || t.kind == Kind::General;
    }
    plan.simple = !plan.onlyText && exponent == tokens.size() && !general && literals <= kSimpleLiterals &&
                  fractionSlots.size() <= kSimpleDigits &&
                  (integerSlots.empty() || plan.grouping || !plan.literalInside);
    return plan;
}

std::string FormatPlainNumber(double value, const std::vector<Token>& tokens, const NumberPlan& plan, bool showSign)
{
    if (plan.fraction) return FormatFraction(value, tokens, showSign);
    const size_t point = plan.point, exponent = plan.exponent;
    const auto& integerSlots = plan.integerSlots;
    const auto& fractionSlots = plan.fractionSlots;
    if (plan.onlyText) {
        // Only text: "-" for zero, or a literal section.
        std::string out;
        for (const auto& t : tokens)
            if (t.kind == Kind::Literal) out += t.text;
            else if (t.kind == Kind::Percent) out += "%";
        return out;
    }

    double magnitude = std::fabs(value);
    // Each percent sign multiplies by 100, and this must come before rounding: 0.125 under "0.0%"
    // is rounded as 12.5.
    if (plan.percent) magnitude *= std::pow(100.0, plan.percent);
    if (plan.scaleCommas) magnitude /= std::pow(1000.0, plan.scaleCommas);
    int exp10 = 0;
    // Zero keeps exponent 0, since its logarithm is not finite.
    if (exponent < tokens.size() && magnitude != 0) {
        exp10 = static_cast<int>(std::floor(std::log10(magnitude)));
        const int step = std::max<int>(1, static_cast<int>(integerSlots.size()));
        // With '#' among several integer slots the exponent goes down to a multiple of their
        // number. Under "##0.0E+0", 12345 has exponent 4, which becomes 3, and shows "12.3E+3".
        // floor also takes negative exponents down: -4 becomes -6, and 0.00012 shows "120.0E-6".
        if (plan.engineering && step > 1)
            exp10 = static_cast<int>(std::floor(static_cast<double>(exp10) / step)) * step;
        else exp10 -= std::max<int>(0, static_cast<int>(integerSlots.size()) - 1);
        magnitude /= std::pow(10.0, exp10);
        // Rounding may carry into another digit.
        const std::string rounded = FixedHalfUp(magnitude, static_cast<int>(fractionSlots.size()));
        // Under "0.00E+0", 9.996 rounds to "10.00", one digit too many for its slot; dividing by
        // ten and raising the exponent gives "1.00E+1".
        if (std::atof(rounded.c_str()) >= std::pow(10.0, std::max<size_t>(1, integerSlots.size()))) {
            magnitude /= 10;
            ++exp10;
        }
    }
    const std::string fixed = FixedHalfUp(magnitude, static_cast<int>(fractionSlots.size()));
    const size_t dot = fixed.find('.');
    // These views point into `fixed`, which has to stay unchanged until the text is written.
    std::string_view integerDigits = std::string_view(fixed).substr(0, dot);
    const std::string_view fractionDigits =
        dot == std::string::npos ? std::string_view() : std::string_view(fixed).substr(dot + 1);
    // A lone zero counts as no digits, so '#' shows nothing for it, while a '0' slot brings it
    // back through the padding below.
    if (integerDigits == "0") integerDigits = {};
    const bool negative = showSign && value < 0;
    // Decimals after the last nonzero one depend on their slot: 1.5 is "1.5" under "0.0#", "1.50"
    // under "0.00", and ends in a space under "0.0?". With no nonzero decimal this is npos, the
    // largest size_t, so the loops must test for it before comparing.
    const size_t lastShown = fractionDigits.find_last_not_of('0');

    if (plan.simple && integerDigits.size() <= kSimpleDigits &&
        static_cast<int>(integerDigits.size()) >= plan.zerosFromFirst) {
        // The usual code (digits with or without grouping, decimals, text around them), in one go.
        char text[2 * kSimpleDigits + 2 * kSimpleLiterals];
        // The buffer has 192 places. The tokens take at most 64, the integer digits 32 with 10
        // commas, and the sign one. Raising what a token may write, or loosening `simple`, means
        // checking this sum again.
        size_t n = 0;
        if (negative) text[n++] = '-';
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            switch (t.kind) {
            case Kind::Literal:
                std::memcpy(text + n, t.text.data(), t.text.size());
                n += t.text.size();
                break;
            case Kind::Point:
                if (i == point) text[n++] = '.';
                break;
            case Kind::Percent: text[n++] = '%'; break;
            case Kind::Comma:
                if (!plan.droppedComma[i]) text[n++] = ',';
                break;
            default:
                if (plan.role[i] == SlotRole::FirstInteger) {
                    const size_t count = integerDigits.size();
                    for (size_t d = 0; d < count; ++d) {
                        // A comma goes where a multiple of three digits remains: with 7 digits,
                        // before the second and the fifth. Testing d > 0 keeps one from leading a
                        // number of 6.
                        if (plan.grouping && d > 0 && (count - d) % 3 == 0) text[n++] = ',';
                        text[n++] = integerDigits[d];
                    }
                } else if (plan.role[i] == SlotRole::Fraction) {
                    const size_t k = static_cast<size_t>(plan.fractionAt[i]);
                    if (lastShown != std::string::npos && k <= lastShown) text[n++] = fractionDigits[k];
                    else if (t.kind == Kind::Zero) text[n++] = '0';
                    else if (t.kind == Kind::Question) text[n++] = ' ';
                }
                break;
            }
        }
        return std::string(text, n);
    }

    // Integer digits into their slots, right to left; the leftmost slot takes the rest.
    const bool perSlot = !integerSlots.empty() && !plan.grouping && plan.literalInside;
    std::string integerText;                         // the first integer slot's, which takes every digit
    thread_local std::vector<std::string> slotText;  // each integer slot's, with literals between them
    const int zerosFromFirst = plan.zerosFromFirst;
    if (!integerSlots.empty()) {
        if (!perSlot && static_cast<int>(integerDigits.size()) >= zerosFromFirst) {
            if (plan.grouping) Group(integerDigits, integerText);
            else integerText = integerDigits;
        } else if (!perSlot) {
            std::string digits(integerDigits);
            if (static_cast<int>(digits.size()) < zerosFromFirst) {
                // Pad with zeros, or spaces for '?' slots.
                const int missing = zerosFromFirst - static_cast<int>(digits.size());
                std::string pad;
                for (int k = 0; k < missing; ++k) {
                    // The missing positions are the leftmost of the last zerosFromFirst slots, and
                    // each slot's own kind decides between a space and a zero.
                    const size_t slot = integerSlots[integerSlots.size() - zerosFromFirst + k];
                    pad += tokens[slot].kind == Kind::Question ? ' ' : '0';
                }
                digits = pad + digits;
            }
            // Grouping comes after padding so that the added zeros are grouped too: 5 under
            // "0,000" becomes "0005", then "0,005".
            integerText = plan.grouping ? Group(digits) : digits;
        } else {
            // The vector is kept between calls on a thread, so assign must clear what an earlier
            // number left in it.
            slotText.assign(tokens.size(), std::string());
            std::string digits(integerDigits);
            // Under "000-0000", 5551234 gives one digit to each slot from the right and shows
            // "555-1234"; 12 runs out after two slots and the rest fall back to zeros, "000-0012".
            for (size_t k = integerSlots.size(); k-- > 0;) {
                const size_t slot = integerSlots[k];
                if (k == 0) {
                    slotText[slot] = digits;
                } else if (!digits.empty()) {
                    slotText[slot] = digits.substr(digits.size() - 1);
                    digits.pop_back();
                }
                if (slotText[slot].empty())
                    slotText[slot] = tokens[slot].kind == Kind::Zero       ? "0"
                                     : tokens[slot].kind == Kind::Question ? " "
                                                                           : "";
            }
        }
    }
    // Fraction digits: trailing zeros vanish under '#' and turn to spaces under '?'.
    // Exponent digits.
    std::string exponentText;
    // The exponent's sign is left out here because the Exponent token writes it, ahead of these
    // digits.
    if (exponent < tokens.size())
        exponentText = PadLeft(std::to_string(std::abs(exp10)), static_cast<size_t>(plan.exponentZeros), '0');

    std::string out = negative ? "-" : "";
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Kind::Literal: out += t.text; break;
        case Kind::Point:
            if (i == point) out += '.';
            break;
        case Kind::Percent: out += "%"; break;
        case Kind::Comma:
            if (!plan.droppedComma[i]) out += ",";
            break;
        case Kind::Exponent:
            out += "E";
            // A minus always shows, a plus only when the code asks for it with "E+".
            out += exp10 < 0 ? "-" : t.text == "+" ? "+" : "";
            break;
        case Kind::General: out += General(std::fabs(value)); break;
        default:
            switch (plan.role[i]) {
            case SlotRole::FirstInteger: out += perSlot ? slotText[i] : integerText; break;
            case SlotRole::Integer:
                if (perSlot) out += slotText[i];
                break;
            case SlotRole::Fraction: {
                const size_t k = static_cast<size_t>(plan.fractionAt[i]);
                if (lastShown != std::string::npos && k <= lastShown) out += fractionDigits[k];
                else if (t.kind == Kind::Zero) out += '0';
                else if (t.kind == Kind::Question) out += ' ';
                break;
            }
            case SlotRole::FirstExponent: out += exponentText; break;
            case SlotRole::None: break;
            }
            break;
        }
    }
    return out;
}

}  // namespace sheet::format
