/*
 * Turns a result row and a request into a readable formula text and a value text.
 * BuildResultFormula gathers the named variables and the quantity A, gets the addition and
 * deduction texts from the subclass's overrides, and passes them with the request's expression to
 * CalcExpressionWithVars; a type 1 result goes through DirectFormula instead. The subclasses
 * return the stored texts of a user-edited row, and differ in writing grouped adjustments: one
 * lists the parts, the other shows a sum per group. The overrides read the unit, request and label
 * flag from members, so these must be set before the texts are formed.
 */
#include "formula/FormulaStrategy.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formula/AdjustKinds.h"
#include "formula/FormulaParser.h"
#include "formula/WStrHelpers.h"
#include "tool/ComTool.h"

namespace {

const wchar_t kAreaCoefficient[] = L"AREACOE";

// Below 0.001 an addition shows "-" and a deduction "+".
const wchar_t* Sign(double v, bool deduction)
{
    const bool low = v < 0.001;
    return low != deduction ? L"-" : L"+";
}

CString Formatted(const wchar_t* format, double x)
{
    CString out;
    FormatWStr(out, format, x);
    return out;
}

// The variables of the result items, the part sum P and text M of the quantity A, the area
// coefficient and its text.
struct ResultVariables {
    std::vector<CString> list;
    double partSum = 0;
    CString partText;
    double coefficient = 0;
    CString coefficientText;
};

// Sorts the items by Kind: 0 and 5 become named variables rounded to 3 and 6 decimals, 1 adds to
// the quantity A, and other kinds are passed over.
ResultVariables BuildVariables(const ResultRow& result)
{
    ResultVariables v;
    for (const auto& item : result.ResultItems) {
        if (item.Kind == 0 || item.Kind == 5) {
            const double rounded = RoundToDecimals(item.Value, item.Kind == 0 ? 3 : 6);
            // The coefficient stays out of the variable list and keeps its unrounded value;
            // ApplyCoefficient later works it into A.
            if (item.Name == kAreaCoefficient) {
                v.coefficientText = item.Expression;
                v.coefficient = item.Value;
                continue;
            }
            // A triple of name, display text and value text, in the order CalcExpressionWithVars
            // expects. The value text avoids %g because the calculator reads no exponent notation:
            // 1234567 would become 1.23457e+06, whereas SignificantPlainText gives 1234570.
            v.list.insert(v.list.end(), {item.Name, Formatted(L"%g", rounded) + L"[" + item.Expression + L"]",
                                         SignificantPlainText(rounded)});
        } else if (item.Kind == 1) {
            v.partSum += item.Value;
            // A part without an expression still counts in partSum but leaves no trace in the
            // shown text.
            if (!item.Expression.empty()) v.partText += (v.partText.empty() ? L"" : L"+") + item.Expression;
        }
    }
    return v;
}

// A result of type 1: its direct formula, or the request's expression evaluated as it stands.
void DirectFormula(const ResultRow& result, const FormulaRequest& request, CString& formulaText, double& value)
{
    if (!FindDirectResultItem(result.ResultItems, formulaText, value))
        CalcExpressionWithVars(request.Expression, {}, formulaText, value);
}

// The area coefficient multiplies the quantity unless it is within 0.001 of 1.
void ApplyCoefficient(const ResultVariables& v, CString& display, double a, CString& aText)
{
    if (v.coefficientText.empty() || IsWithinTolerance(v.coefficient - 1)) return;
    // Without the parentheses the coefficient would appear to multiply just the last term: 2+3 has
    // to read (2+3)*k.
    if (display.find_first_of(L"+-") != CString::npos) display = L"(" + display + L")";
    display += L"*" + v.coefficientText;
    // Only the text of A changes; a is a copy, so the caller's number stays without the
    // coefficient.
    aText = Formatted(L"%lf", a * v.coefficient);
}

void ShowDivided(CString& formulaText, int divisor)
{
    CString divided;
    FormatWStr(divided, L"(%s)/%d", formulaText.c_str(), divisor);
    formulaText = divided;
}

}  // namespace

CString SignificantPlainText(double x)
{
    if (!std::isfinite(x)) return Formatted(L"%g", x);
    char buffer[64];
    // Rounds to six significant digits by way of text, then picks the decimals that show exactly
    // those digits. 0.0123456789 becomes 1.23457e-02, exponent -2, so 5 + 2 = 7 decimals give
    // 0.0123457.
    std::snprintf(buffer, sizeof buffer, "%.5e", x);
    const double rounded = std::strtod(buffer, nullptr);
    const int exponent = rounded == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    std::snprintf(buffer, sizeof buffer, "%.*f", exponent >= 5 ? 0 : 5 - exponent, rounded);
    CString out(std::wstring(buffer, buffer + std::strlen(buffer)));
    // Zeros are trimmed only behind a decimal point, otherwise 100000 would shrink to 1. 3.00000
    // loses its zeros and then the point.
    if (out.find(L'.') != CString::npos) {
        TrimTrailingChars(out, L"0");
        TrimTrailingChars(out, L".");
    }
    // A negative zero arrives here as "-0".
    return out == L"-0" ? CString(L"0") : out;
}

// A grouped item (Kind 2) counts through the parts of its groups; its own Value is not read.
// Entries with Code 0 are skipped, as in FormAdjustTexts, so that the sum and the texts cover the
// same entries.
double SumAdjustItems(const std::vector<AdjustItem>& items, bool includeKind3)
{
    double sum = 0;
    for (const auto& item : items) {
        if (item.Code == 0) continue;
        if (item.Kind == 1 || (item.Kind == 3 && includeKind3)) sum += item.Value;
        if (item.Kind == 2)
            for (const auto& g : item.Groups)
                for (const auto& p : g.Parts) sum += p.Value;
    }
    return sum;
}

// One named group in either list is enough to label the groups of both lists.
bool HasNamedGroups(const std::vector<AdjustItem>& additions, const std::vector<AdjustItem>& deductions)
{
    for (const auto* list : {&additions, &deductions})
        for (const auto& item : *list)
            if (item.Kind == 2)
                for (const auto& g : item.Groups)
                    if (!g.Name.empty()) return true;
    return false;
}

// The first item of Kind 4 wins. When there is none, text and value are left untouched.
bool FindDirectResultItem(const std::vector<ResultItem>& items, CString& text, double& value)
{
    for (const auto& item : items) {
        if (item.Kind != 4) continue;
        text = item.Expression;
        value = item.Value;
        return true;
    }
    return false;
}

double CQVDMFormulaResultStrategy::ConvertedValue(double x, int decimals) const
{
    return ConvertUnitValue(x, m_unitType, decimals);
}

CString CQVDMFormulaResultStrategy::GroupLabel(const AdjustGroup& group) const
{
    if (!m_namedGroups) return CString();
    // Once labels are on, a group without a name takes the request's floor name, so it can be told
    // apart from the named ones.
    const CString name = !group.Name.empty() || !m_request ? group.Name : m_request->FloorName;
    return L"[" + name + L"层]";
}

bool CQVDMFormulaResultStrategy::FormResult(const ResultRow& result, const FormulaRequest& request,
                                            CString& formulaText, CString& valueText)
{
    // These members borrow the caller's objects and are not cleared on return, so they may be used
    // only while both arguments are alive.
    m_result = &result;
    m_request = &request;
    m_unitType = request.UnitType;
    m_divisor = request.Divisor;
    formulaText.clear();
    valueText.clear();
    double value = 0;
    if (!BuildResultFormula(formulaText, value)) {
        formulaText.clear();
        return false;
    }
    valueText = Formatted(L"%f", value);
    return true;
}

bool CQVDMFormulaResultStrategy::BuildResultFormula(CString& formulaText, double& value)
{
    value = 0;
    if (!m_result || !m_request) return false;
    const ResultRow& result = *m_result;
    const FormulaRequest& request = *m_request;
    auto fail = [&] {
        formulaText.clear();
        value = 0;
        return false;
    };

    if (result.CalResultType == 1) {
        DirectFormula(result, request, formulaText, value);
        // With partitions the request must fit the row: any Kind 3 item needs a requested name,
        // and a requested name must occur among those items. A row without Kind 3 items passes
        // only when no name is requested. The value itself is not split here.
        if (request.PartitionMode) {
            bool named = false;
            for (const auto& item : result.ResultItems) {
                if (item.Kind != 3) continue;
                if (request.PartitionName.empty()) return fail();
                if (item.Name == request.PartitionName) {
                    named = true;
                    break;
                }
            }
            if (!request.PartitionName.empty() && !named) return fail();
        }
        // Text and value are divided under the same condition so that the shown formula keeps
        // matching its value.
        if (m_divisor > 1 && !formulaText.empty()) {
            value = RoundToDecimals(value / m_divisor, 6);
            ShowDivided(formulaText, m_divisor);
        }
        value = RoundToDecimals(value, 6);
        return true;
    }

    ResultVariables vars = BuildVariables(result);
    const double parts = vars.partSum;
    bool includeKind3 = true;
    double partitionTotal = parts;
    if (request.PartitionMode) {
        // Only the first Kind 3 item decides. If it carries the requested name, partitionTotal
        // becomes the total without Kind 3 adjustments; if it carries another name, those
        // adjustments drop out of both sums and texts; if it has no name, nothing changes.
        for (const auto& item : result.ResultItems) {
            if (item.Kind != 3) continue;
            if (!item.Name.empty()) {
                if (item.Name == request.PartitionName)
                    partitionTotal = SumAdjustItems(result.ResultZengJias, false) + parts -
                                     SumAdjustItems(result.ResultKouJians, false);
                else includeKind3 = false;
            }
            break;
        }
    }
    const double total = SumAdjustItems(result.ResultZengJias, includeKind3) + parts -
                         SumAdjustItems(result.ResultKouJians, includeKind3);

    // Must be set before the texts are formed, because GroupLabel reads it.
    m_namedGroups = HasNamedGroups(result.ResultZengJias, result.ResultKouJians);
    std::vector<CString> additions, deductions;
    FormAdditionTexts(result.ResultZengJias, additions, 3, includeKind3);
    FormDeductionTexts(result.ResultKouJians, deductions, 3, includeKind3);
    CString display = vars.partText;
    for (const auto& t : additions) display += t;
    for (const auto& t : deductions) display += t;

    // A is converted from the full sum at 6 decimals, not added up from the shown texts, which use
    // 3.
    double a = ConvertUnitValue(total, m_unitType, 6);
    CString aText = Formatted(L"%lf", a);
    bool zeroShown = false;
    // An empty quantity is shown as a plain 0, and zeroShown later keeps the coefficient from
    // being attached to it.
    if (display.empty() && IsNearZero(a)) {
        display = L"0";
        zeroShown = true;
    }

    if (request.PartitionMode) {
        double shares = 0;
        bool counted = false, anyPartition = false;
        for (const auto& item : result.ResultItems) {
            if (item.Kind != 3) continue;
            anyPartition = true;
            if (request.PartitionName.empty() || item.Name == request.PartitionName) {
                shares += item.Value;
                counted = true;
            }
        }
        // Splits the total into the requested part (own) and the rest (others); the two add up to
        // total in each branch. In the middle branch the Kind 3 adjustments go to the requested
        // partition: with total 12, partitionTotal 10 and shares 4, others is 10 - 4 = 6 and own
        // is 4 + 12 - 10 = 6.
        double others, own;
        if (request.PartitionName.empty()) {
            others = shares;
            own = total - shares;
        } else if (includeKind3) {
            others = partitionTotal - shares;
            own = shares + total - partitionTotal;
        } else {
            others = total - shares;
            own = shares;
        }
        a = ConvertUnitValue(own, m_unitType, 6);
        // Without a requested name, own is what the partitions leave over. If partitions exist and
        // nothing positive beyond the tolerance remains, there is no result to show.
        if (request.PartitionName.empty() && (a < 0 || IsWithinTolerance(a)) && anyPartition) return fail();
        if (!request.PartitionName.empty() && !counted) return fail();
        aText = Formatted(L"%lf", a);
        const double o = ConvertUnitValue(others, m_unitType, 3);
        // The rest appears as a subtraction, so the shown terms lead from the whole quantity down
        // to the requested part.
        if (!IsWithinTolerance(o)) display += Formatted(L"-%g[其它分区]", o);
    }

    if (!zeroShown) ApplyCoefficient(vars, display, a, aText);
    // A joins as an ordinary triple: the display goes into the shown formula, while the value is
    // computed from aText. Rounding and labels in the display therefore cannot alter the result.
    vars.list.insert(vars.list.end(), {L"A", display, aText});
    CalcExpressionWithVars(request.Expression, vars.list, formulaText, value);
    if (m_divisor > 1 && !formulaText.empty()) {
        value /= m_divisor;
        ShowDivided(formulaText, m_divisor);
    }
    value = RoundToDecimals(value, 6);
    return true;
}

bool CQVDMFormulaResultStrategy::FormValueText(const ResultRow& result, const FormulaRequest& request,
                                               CString& valueText)
{
    // A user-edited row supplies its value text directly, from the same index 2 that both
    // subclasses use in FormResult.
    if (!AreAllTextsEmpty(result.UserEditResult)) {
        valueText = result.UserEditResult[2];
        return true;
    }
    // This path needs neither pointer, and clearing them drops what an earlier FormResult left
    // behind. The request's partition fields are not consulted, so the value is that of the whole
    // row.
    m_result = nullptr;
    m_request = nullptr;
    m_unitType = request.UnitType;
    m_divisor = request.Divisor;
    valueText.clear();
    double value = 0;
    CString display;
    if (result.CalResultType == 1) {
        DirectFormula(result, request, display, value);
        if (m_divisor > 1 && !display.empty()) value = RoundToDecimals(value / m_divisor, 6);
    } else {
        ResultVariables vars = BuildVariables(result);
        const double total =
            SumAdjustItems(result.ResultZengJias, true) + vars.partSum - SumAdjustItems(result.ResultKouJians, true);
        const double a = ConvertUnitValue(total, m_unitType, 6);
        // Only the part texts go into the display, since it is discarded; the adjustments reach
        // the value through a.
        CString shown = vars.partText, aText = Formatted(L"%lf", a);
        if (shown.empty() && IsNearZero(a)) shown = L"0";
        else ApplyCoefficient(vars, shown, a, aText);
        vars.list.insert(vars.list.end(), {L"A", shown, aText});
        CalcExpressionWithVars(request.Expression, vars.list, display, value);
        if (m_divisor > 1 && !display.empty()) value /= m_divisor;
    }
    valueText = Formatted(L"%f", RoundToDecimals(value, 6));
    return true;
}

void CQVDMFormulaResultStrategy::FormAdjustTexts(const std::vector<AdjustItem>& items, std::vector<CString>& texts,
                                                 int decimals, bool includeKind3, bool deduction)
{
    for (const auto& item : items) {
        if (item.Code == 0) continue;
        CString kindName;
        if (deduction) {
            if (const AdjustKind* k = FindDeductionKind(item.Code)) kindName = k->name;
        } else {
            kindName = FindAdditionKindName(item.Code);
        }
        // The near-zero tests below use the converted value, so an entry too small to show gives
        // no text although SumAdjustItems still counts it.
        const double v = ConvertedValue(item.Value, decimals);
        CString text;
        if (item.Kind == 3) {
            if (includeKind3 && !IsNearZero(v)) text = Sign(v, deduction) + item.Text;
        } else if (item.Kind == 1) {
            if (IsNearZero(v)) continue;
            // Additions with code 6 do not use the kind name: they show their own text or, lacking
            // one, the amount with a fixed label. A converted 0.25 without text reads +0.25[起卷].
            if (!deduction && item.Code == 6)
                text = item.Text.empty() ? Sign(v, false) + Formatted(L"%g[起卷]", std::fabs(v))
                                         : Sign(v, false) + item.Text;
            else FormatWStr(text, L"%s%g[%s]", Sign(v, deduction), std::fabs(v), kindName.c_str());
        } else if (item.Kind == 2) {
            // Group texts bring their own sign, and groups that yield nothing add nothing; an item
            // whose groups are all empty is then not listed.
            for (const auto& group : item.Groups) text += FormGroupText(group, kindName, decimals, deduction);
        }
        if (!text.empty()) texts.push_back(text);
    }
}

bool CQVDMSplitFormulaResultStrategy::FormResult(const ResultRow& result, const FormulaRequest& request,
                                                 CString& formulaText, CString& valueText)
{
    if (AreAllTextsEmpty(result.UserEditResult))
        return CQVDMFormulaResultStrategy::FormResult(result, request, formulaText, valueText);
    // Index 9 holds the edited formula for this strategy; the unite strategy reads index 8.
    formulaText = result.UserEditResult[9];
    valueText = result.UserEditResult[2];
    return true;
}

bool CQVDMSplitFormulaResultStrategy::FormAdditionTexts(const std::vector<AdjustItem>& additions,
                                                        std::vector<CString>& texts, int decimals, bool includeKind3)
{
    FormAdjustTexts(additions, texts, decimals, includeKind3, false);
    return true;
}

bool CQVDMSplitFormulaResultStrategy::FormDeductionTexts(const std::vector<AdjustItem>& deductions,
                                                         std::vector<CString>& texts, int decimals, bool includeKind3)
{
    FormAdjustTexts(deductions, texts, decimals, includeKind3, true);
    return true;
}

bool CQVDMSplitFormulaResultStrategy::FormPartText(const AdjustPart& part, int decimals, CString& out) const
{
    // Each part is converted and tested on its own, so a part near zero disappears even if its
    // neighbours are shown.
    const double v = ConvertedValue(part.Value, decimals);
    if (IsNearZero(v)) return false;
    CString text;
    if (!part.Name.empty() && part.Detail.empty()) FormatWStr(text, L"%g[%s]", std::fabs(v), part.Name.c_str());
    else if (part.Name.empty() && part.Detail.empty()) FormatWStr(text, L"%g", std::fabs(v));
    else FormatWStr(text, L"%g[%s(%s)]", std::fabs(v), part.Name.c_str(), part.Detail.c_str());
    // Signed as an addition even within a deduction, because FormGroupText puts the group's minus
    // in front of the parentheses: deducted parts 2 and 1 read -(2[a]+1[b]) and then the kind
    // name.
    out += Sign(v, false) + text;
    return true;
}

CString CQVDMSplitFormulaResultStrategy::FormGroupText(const AdjustGroup& group, const CString& kindName, int decimals,
                                                       bool deduction)
{
    CString parts;
    for (const auto& part : group.Parts) FormPartText(part, decimals, parts);
    TrimLeadingChars(parts, L"+-");
    // Empty when no part was large enough to show; returning nothing avoids a bare pair of
    // parentheses.
    if (parts.empty()) return CString();
    CString text;
    FormatWStr(text, deduction ? L"-(%s)[%s]%s" : L"+(%s)[%s]%s", parts.c_str(), kindName.c_str(),
               GroupLabel(group).c_str());
    return text;
}

bool CQVDMUniteFormulaResultStrategy::FormResult(const ResultRow& result, const FormulaRequest& request,
                                                 CString& formulaText, CString& valueText)
{
    if (AreAllTextsEmpty(result.UserEditResult))
        return CQVDMFormulaResultStrategy::FormResult(result, request, formulaText, valueText);
    formulaText = result.UserEditResult[8];
    valueText = result.UserEditResult[2];
    return true;
}

bool CQVDMUniteFormulaResultStrategy::FormAdditionTexts(const std::vector<AdjustItem>& additions,
                                                        std::vector<CString>& texts, int decimals, bool includeKind3)
{
    FormAdjustTexts(additions, texts, decimals, includeKind3, false);
    return true;
}

bool CQVDMUniteFormulaResultStrategy::FormDeductionTexts(const std::vector<AdjustItem>& deductions,
                                                         std::vector<CString>& texts, int decimals, bool includeKind3)
{
    FormAdjustTexts(deductions, texts, decimals, includeKind3, true);
    return true;
}

CString CQVDMUniteFormulaResultStrategy::FormGroupText(const AdjustGroup& group, const CString& kindName, int decimals,
                                                       bool deduction)
{
    double sum = 0;
    // Parts are summed before conversion, so small parts that would each vanish alone still count
    // together, while 2 and -2 cancel and give no text.
    for (const auto& part : group.Parts) sum += part.Value;
    const double v = ConvertedValue(sum, decimals);
    if (IsNearZero(v)) return CString();
    CString text;
    // The sign comes from the sum and the number is its magnitude: a deduction whose converted sum
    // is -1.5 reads +1.5.
    FormatWStr(text, L"%s%g[%s]%s", Sign(v, deduction), std::fabs(v), kindName.c_str(), GroupLabel(group).c_str());
    return text;
}
