#pragma once

#include "QVResultBase/Variant.h"

#include <vector>

#include "QVResultBase/ResultRecords.h"
#include "os/CString.h"

// What the caller tells a formula former about one result.
struct FormulaRequest {
    int UnitType = 0;    // 1: /1000, 2: /1000000, 3: /1000000000, other: as it is
    int Divisor = 1;     // above 1 the formula is shown divided by it, and the value divided
    CString Expression;  // the formula of the quantity, of the attribute record
    CString FloorName;   // the label of groups without a name of their own
    bool PartitionMode = false;
    CString PartitionName;
};

QVRESULT_INTERFACES_BEGIN
// The formula text and value text of a result, with every name replaced by readable values. The
// director holds one object per presentation; one thread at a time uses it.
class IQVDMFormulaFormer {
public:
    virtual bool FormResult(const ResultRow& result, const FormulaRequest& request, CString& formulaText,
                            CString& valueText) = 0;
    // The value alone, without additions' and deductions' texts and without partitions.
    virtual bool FormValueText(const ResultRow& result, const FormulaRequest& request, CString& valueText) = 0;
    virtual ~IQVDMFormulaFormer() = default;
    // One text per contributing item, each starting with its sign, appended to texts.
    virtual bool FormAdditionTexts(const std::vector<AdjustItem>& additions, std::vector<CString>& texts, int decimals,
                                   bool includeKind3) = 0;
    virtual bool FormDeductionTexts(const std::vector<AdjustItem>& deductions, std::vector<CString>& texts,
                                    int decimals, bool includeKind3) = 0;
};
QVRESULT_INTERFACES_END
