// A number under a format code (SheetKit/NumberFormat.h): the code compiled once per thread, the section
// that applies, and its text through the section's kind (FormatCode, NumberSection, DateSection).
#include "SheetKit/NumberFormat.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DateSection.h"
#include "FormatCode.h"
#include "NumberSection.h"
#include "NumberText.h"

namespace sheet {
namespace {

using format::General;
using format::Kind;
using format::NumberPlan;
using format::Token;

// A format code read once: its sections (a fourth, for text, left out), each tokenized with its
// condition and what kind of section it is.
struct CompiledSection {
    std::vector<Token> tokens;
    std::pair<std::string, double> condition;
    bool date = false;
    bool onlyGeneral = false;
    NumberPlan plan;
};

struct CompiledFormat {
    std::vector<CompiledSection> sections;
    bool conditional = false;
};

std::shared_ptr<const CompiledFormat> Compile(const std::string& formatCode)
{
    auto compiled = std::make_shared<CompiledFormat>();
    std::vector<std::string> sections = format::SplitSections(formatCode);
    // A fourth section is for text; numbers use the first three.
    if (sections.size() > 3) sections.resize(3);
    for (const std::string& text : sections) {
        CompiledSection section;
        compiled->conditional = format::Condition(text, section.condition) || compiled->conditional;
        section.tokens = format::Tokenize(text);
        section.onlyGeneral = section.tokens.empty();
        for (const auto& t : section.tokens)
            section.onlyGeneral = section.onlyGeneral || t.kind == Kind::General || t.kind == Kind::At;
        section.date = format::IsDateSection(section.tokens);
        if (section.date) format::ResolveDateTokens(section.tokens);
        else section.plan = format::PlanNumber(section.tokens);
        compiled->sections.push_back(std::move(section));
    }
    return compiled;
}

// The compiled form of a code, from a small cache of this thread's codes (a workbook has a few).
const CompiledFormat& CompiledFor(const std::string& formatCode)
{
    struct Entry {
        std::string code;
        std::shared_ptr<const CompiledFormat> compiled;
    };
    constexpr size_t kKept = 64;
    thread_local std::vector<Entry> cache;
    thread_local size_t last = 0;
    if (last < cache.size() && cache[last].code == formatCode) return *cache[last].compiled;
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].code == formatCode) {
            last = i;
            return *cache[i].compiled;
        }
    if (cache.size() >= kKept) cache.clear();
    cache.push_back({formatCode, Compile(formatCode)});
    last = cache.size() - 1;
    return *cache[last].compiled;
}

}  // namespace

bool IsDateFormat(const std::string& formatCode)
{
    return format::IsDateSection(format::Tokenize(format::SplitSections(formatCode).front()));
}

std::string FormatNumber(double value, const std::string& formatCode, bool date1904)
{
    if (!std::isfinite(value)) return "#NUM!";
    const CompiledFormat& format = CompiledFor(formatCode);
    const auto& sections = format.sections;
    size_t pick = 0;
    bool showSign = true;
    if (format.conditional) {
        // The first section whose condition holds, or the first without one.
        pick = sections.size();
        for (size_t i = 0; i < sections.size() && pick == sections.size(); ++i) {
            const auto& [op, limit] = sections[i].condition;
            if (op.empty() || (op == "<" && value < limit) || (op == "<=" && value <= limit) ||
                (op == ">" && value > limit) || (op == ">=" && value >= limit) || (op == "=" && value == limit) ||
                ((op == "<>" || op == "!=") && value != limit))
                pick = i;
        }
        if (pick == sections.size()) return General(value);
    } else if (sections.size() >= 2 && value < 0) {
        pick = 1;
        showSign = false;
    } else if (sections.size() >= 3 && value == 0) {
        pick = 2;
    }
    const CompiledSection& section = sections[pick];
    const std::vector<Token>& tokens = section.tokens;
    const double shown = showSign ? value : -value;
    if (section.date) {
        // Dates before the first day or after 9999-12-31 cannot be shown as dates.
        if (shown < 0 || shown >= 2958466) return General(value);
        return format::FormatDate(shown, tokens, date1904);
    }
    if (section.onlyGeneral) {
        std::string out;
        bool general = false;
        for (const auto& t : tokens) {
            if (t.kind == Kind::Literal) out += t.text;
            if (t.kind == Kind::General || t.kind == Kind::At) {
                out += General(shown);
                general = true;
            }
        }
        return general ? out : General(value);
    }
    return format::FormatPlainNumber(shown, tokens, section.plan, showSign);
}

}  // namespace sheet
