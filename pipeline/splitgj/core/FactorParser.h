#pragma once

#include <map>
#include <memory>
#include <vector>

#include "PrepGJ/GJ_V8.h"

namespace GJBlock {

// One condition of a factor expression: Name Op Value, and with a second bound also Name Op2 Value2.
struct FactorCondition {
    CString Name;
    CString Op;
    CString Value;
    int HasSecond = 0;
    CString Op2;
    CString Value2;
};

// The conditions on one variable, in expression order; one of them holding is enough.
class CFactorGrp {
public:
    virtual ~CFactorGrp() = default;
    std::vector<FactorCondition> conditions;

    // The condition with both its bounds.
    static bool Evaluate(const GJ_V8::BlockInfo& block, const GJ_V8::SteelBar_Rec& bar, const FactorCondition& c);
};

// The factor expression of an item template: items separated by ";", each a condition with one of the
// operators ≥ ＞ ≤ ＜ ＝ (one or two bounds); conditions on one variable are or-ed, variables and-ed.
class CFactorParser {
public:
    CFactorParser() = default;
    virtual ~CFactorParser() = default;
    // A copy gets groups of its own.
    CFactorParser(const CFactorParser& o);
    CFactorParser& operator=(const CFactorParser& o);

    void Parse(const CString& expression);
    bool Check(const GJ_V8::BlockInfo& block, const GJ_V8::SteelBar_Rec& bar) const;

    // One item of an expression.
    static FactorCondition ParseItem(const CString& item);

    const std::map<CString, std::unique_ptr<CFactorGrp>, GJ_V8::TextLess>& Groups() const { return m_groups; }

private:
    std::map<CString, std::unique_ptr<CFactorGrp>, GJ_V8::TextLess> m_groups;
};

// A grade text's number: "A" to "E" 1 to 5, "L" 6, "N" 7; otherwise its leading integer.
int GradeCode(const CString& grade);

}  // namespace GJBlock
