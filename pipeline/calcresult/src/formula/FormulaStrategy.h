#pragma once

#include "QVResultBase/FormulaFormer.h"

// What both presentations share: the variable list of a result, the quantity A with its additions
// and deductions, partitions, the area coefficient and the divisor.
class CQVDMFormulaResultStrategy : public IQVDMFormulaFormer {
public:
    bool FormResult(const ResultRow& result, const FormulaRequest& request, CString& formulaText,
                    CString& valueText) override;
    bool FormValueText(const ResultRow& result, const FormulaRequest& request, CString& valueText) override;

protected:
    bool BuildResultFormula(CString& formulaText, double& value);
    // The texts of both kinds of adjustment; kind 2 groups come from FormGroupText.
    void FormAdjustTexts(const std::vector<AdjustItem>& items, std::vector<CString>& texts, int decimals,
                         bool includeKind3, bool deduction);
    virtual CString FormGroupText(const AdjustGroup& group, const CString& kindName, int decimals, bool deduction) = 0;
    // "[name层]" when the result has named groups, else empty.
    CString GroupLabel(const AdjustGroup& group) const;
    double ConvertedValue(double x, int decimals) const;

    const ResultRow* m_result = nullptr;
    const FormulaRequest* m_request = nullptr;
    int m_unitType = 0;
    int m_divisor = 1;
    bool m_namedGroups = false;
};

class CQVDMSplitFormulaResultStrategy : public CQVDMFormulaResultStrategy {
public:
    bool FormResult(const ResultRow& result, const FormulaRequest& request, CString& formulaText,
                    CString& valueText) override;
    bool FormAdditionTexts(const std::vector<AdjustItem>& additions, std::vector<CString>& texts, int decimals,
                           bool includeKind3) override;
    bool FormDeductionTexts(const std::vector<AdjustItem>& deductions, std::vector<CString>& texts, int decimals,
                            bool includeKind3) override;
    bool FormPartText(const AdjustPart& part, int decimals, CString& out) const;

protected:
    CString FormGroupText(const AdjustGroup& group, const CString& kindName, int decimals, bool deduction) override;
};

class CQVDMUniteFormulaResultStrategy : public CQVDMFormulaResultStrategy {
public:
    bool FormResult(const ResultRow& result, const FormulaRequest& request, CString& formulaText,
                    CString& valueText) override;
    bool FormAdditionTexts(const std::vector<AdjustItem>& additions, std::vector<CString>& texts, int decimals,
                           bool includeKind3) override;
    bool FormDeductionTexts(const std::vector<AdjustItem>& deductions, std::vector<CString>& texts, int decimals,
                            bool includeKind3) override;

protected:
    CString FormGroupText(const AdjustGroup& group, const CString& kindName, int decimals, bool deduction) override;
};

double SumAdjustItems(const std::vector<AdjustItem>& items, bool includeKind3);
bool HasNamedGroups(const std::vector<AdjustItem>& additions, const std::vector<AdjustItem>& deductions);
bool FindDirectResultItem(const std::vector<ResultItem>& items, CString& text, double& value);
// "%g"'s six significant digits, written without an exponent, so the calculator can read it back.
CString SignificantPlainText(double x);
