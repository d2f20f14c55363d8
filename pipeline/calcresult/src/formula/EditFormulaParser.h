#pragma once

#include "QVResultBase/Director.h"
#include "formula/FormulaEvaluator.h"

// The calculator of the editable formulas: the remainder operator, SQRT beside SQR (the square),
// ROUND, FRAC, and SUM, AVERAGE, POW that the expansion has already written out.
class EditFormulaEvaluator : public FormulaEvaluator {
public:
    EditFormulaEvaluator();

protected:
    bool ApplyFunction(const CString& name, double& x) override;
};

class CQVDMEditQTXMFormulaParser : public IQVDMEditQTXMFormulaParser {
public:
    bool Calculate(const CString& formula, const std::vector<CString>* variables, CString& displayText,
                   double& value) override;
    bool GetVariables(const CString& formula, std::vector<CString>& names) override;
    bool ExpandFormula(const CString& formula, CString& output, bool keepAnnotations) override;
    int GetErrorPosition(const CString& formula) override;

private:
    EditFormulaEvaluator m_evaluator;
};

// The names of a range such as A1:A3 (or A03:A1): same prefix before the first digit, every number
// between the two. False, nothing appended, for names that do not pair or a range of more than
// kMaxRangeNames names.
bool ExpandRange(const CString& first, const CString& last, std::vector<CString>& names);
constexpr long long kMaxRangeNames = 10000;
