#pragma once

#include <vector>

#include "os/CString.h"

// The data types an analysis can run on: (name, discipline) pairs with the server's code, its code
// text and the analysis kind the object library and the analyzer take.
namespace ResourceModule {

constexpr const wchar_t* kCostDiscipline = L"造价工程";

struct DataTypeRow {
    const wchar_t* name;
    const wchar_t* discipline;
    int code;
    const wchar_t* codeText;
    int kind;
};

const std::vector<DataTypeRow>& DataTypeTable();
// 0 when no row matches.
int DataTypeCode(const CString& name, const CString& discipline);
// Empty when no row matches.
CString DataTypeName(int code);
// Empty for 0 and any code outside 1 to 16.
CString DataTypeCodeText(int code);
// 0 when no row matches.
int AnalysisKind(const CString& discipline, const CString& name);
// The names in the fixed rank 清单, 定额, 实物量(清单) …, others after them in their given order; no
// repeats.
std::vector<CString> RankDataTypeNames(const std::vector<CString>& names);
// The object selection as the dialog shows it: over 1000 characters cut there with "...".
CString CutSelectionText(const CString& text);

}  // namespace ResourceModule
