#include "FactorParser.h"

#include "CommonKit/SoapText.h"
#include "CommonKit/StringUtils.h"
#include "Utilities/Tools.h"

namespace GJBlock {

namespace {

constexpr double kEpsilon = 0.000001;
const wchar_t* const kOperators[] = {L"≥", L"＞", L"≤", L"＜", L"＝"};
const wchar_t* const kFloor = L"楼层";
const wchar_t* const kFloorHeight = L"层高";
const wchar_t* const kBarKind = L"钢筋类型";
const wchar_t* const kDiameter = L"钢筋直径";
const wchar_t* const kGrade = L"钢筋级别";
const wchar_t* const kJoint = L"钢筋接头";

// The first operator of the fixed order that occurs in the text, at its first occurrence.
bool FindOperator(const CString& text, bool withEquals, int& at, CString& op)
{
    for (const wchar_t* candidate : kOperators) {
        if (!withEquals && CString(candidate) == L"＝") break;
        const int p = text.Find(candidate);
        if (p >= 0) {
            at = p;
            op = candidate;
            return true;
        }
    }
    return false;
}

CString Mirror(const CString& op)
{
    if (op == L"≥") return L"≤";
    if (op == L"＞") return L"＜";
    if (op == L"≤") return L"≥";
    if (op == L"＜") return L"＞";
    return op;
}

// The leading decimal number of a text, 0 without one (never hexadecimal, infinity or NaN, and the
// point is "." whatever the process locale).
double Number(const CString& text) { return TKVX_TOOLBOX::LeadingDecimal(text); }

// A numeric bound with the tolerance; -1 for an operator that is none of the four.
int Compare(const CString& op, double x, double v)
{
    if (op == L"≥") return x - v > -kEpsilon;
    if (op == L"＞") return x - v > kEpsilon;
    if (op == L"≤") return x - v < kEpsilon;
    if (op == L"＜") return x - v < -kEpsilon;
    return -1;
}

bool One(const GJ_V8::BlockInfo& block, const GJ_V8::SteelBar_Rec& bar, const CString& name, const CString& op,
         const CString& value)
{
    const bool equals = op == L"＝";
    if (name == kFloor) {
        if (equals) return block.floorKey == value;
        return Compare(op, Number(block.floorKey), Number(value)) == 1;
    }
    if (name == kFloorHeight) {
        if (equals) return CString::Formatted(L"%g", block.floorHeight) == value;
        return Compare(op, block.floorHeight, Number(value)) == 1;
    }
    if (name == kBarKind) return equals && CString(bar.BarKind == GJ_V8::kMainBar ? L"主筋" : L"箍筋") == value;
    if (name == kDiameter) {
        const double d = bar.Diameter - Number(value);
        if (equals) return d < kEpsilon && d > -kEpsilon;
        return Compare(op, bar.Diameter, Number(value)) == 1;
    }
    if (name == kGrade) {
        const int x = bar.Grade, v = GradeCode(value);
        if (op == L"≥") return x >= v;
        if (op == L"＞") return x > v;
        if (op == L"≤") return x <= v;
        if (op == L"＜") return x < v;
        return equals && x == v;
    }
    if (name == kJoint) return equals && bar.JointType == value;
    return false;
}

}  // namespace

int GradeCode(const CString& grade)
{
    static const struct {
        const wchar_t* text;
        int code;
    } kGrades[] = {{L"A", 1}, {L"B", 2}, {L"C", 3}, {L"D", 4}, {L"E", 5}, {L"L", 6}, {L"N", 7}};
    for (const auto& g : kGrades)
        if (grade == g.text) return g.code;
    return TKVX_TOOLBOX::LeadingInt(grade);
}

bool CFactorGrp::Evaluate(const GJ_V8::BlockInfo& block, const GJ_V8::SteelBar_Rec& bar, const FactorCondition& c)
{
    if (!One(block, bar, c.Name, c.Op, c.Value)) return false;
    return c.HasSecond != 1 || One(block, bar, c.Name, c.Op2, c.Value2);
}

CFactorParser::CFactorParser(const CFactorParser& o) { *this = o; }

CFactorParser& CFactorParser::operator=(const CFactorParser& o)
{
    if (this == &o) return *this;
    m_groups.clear();
    for (const auto& [name, group] : o.m_groups) m_groups[name] = std::make_unique<CFactorGrp>(*group);
    return *this;
}

FactorCondition CFactorParser::ParseItem(const CString& item)
{
    FactorCondition c;
    int p = 0;
    CString op;
    if (!FindOperator(item, true, p, op)) return c;
    c.Name = item.Left(p);
    c.Op = op;
    c.Value = item.Mid(p + op.GetLength());
    int q = 0;
    CString op2;
    if (FindOperator(c.Value, true, q, op2)) {
        // The variable stood between two bounds: the left one becomes the first bound, mirrored.
        const CString left = c.Name, right = c.Value;
        c.Value = left;
        c.Name = right.Left(q);
        c.Op2 = op2;
        c.Value2 = right.Mid(q + op2.GetLength());
        c.HasSecond = 1;
        c.Op = Mirror(c.Op);
        return c;
    }
    int r = 0;
    CString op3;
    if (FindOperator(c.Name, false, r, op3)) {
        c.Value2 = c.Name.Left(r);
        c.Op2 = Mirror(op3);
        c.Name = c.Name.Mid(r + op3.GetLength());
        c.HasSecond = 1;
    }
    return c;
}

void CFactorParser::Parse(const CString& expression)
{
    m_groups.clear();
    std::vector<CString> items;
    KVX_TOOLS::SplitString(expression, L";", items);
    for (const CString& item : items) {
        FactorCondition c = ParseItem(item);
        auto& group = m_groups[c.Name];
        if (!group) group = std::make_unique<CFactorGrp>();
        group->conditions.push_back(std::move(c));
    }
}

bool CFactorParser::Check(const GJ_V8::BlockInfo& block, const GJ_V8::SteelBar_Rec& bar) const
{
    for (const auto& [name, group] : m_groups) {
        bool holds = false;
        for (const FactorCondition& c : group->conditions) {
            if (CFactorGrp::Evaluate(block, bar, c)) {
                holds = true;
                break;
            }
        }
        if (!holds) return false;
    }
    return true;
}

}  // namespace GJBlock
