#pragma once

#include <vector>

#include "formula/FormulaEvaluator.h"

// The calculator of the result formulas: SIN, COS and TAN take degrees.
class CQVDMFormulaParser : public FormulaEvaluator {
public:
    CQVDMFormulaParser();

protected:
    bool ApplyFunction(const CString& name, double& x) override;
};

// Puts the (name, display text, value text) triples into the formula and evaluates it: the
// display text shows the names' display texts, the value comes from the value texts. True when
// the whole text was taken; false, with nothing written, when the list holds no whole triples.
bool CalcExpressionWithVars(const CString& formula, std::vector<CString> variables, CString& displayText,
                            double& value);
