#pragma once

#include "QVResultBase/Director.h"

// Writes every result of the database at dbPath as one line "value##formula##display" (GBK, CR LF)
// to outPath. The options file (section "ExportOption", may be null) chooses the divisor
// ("NeedUnitResult") and the split strategy ("NeedFormulaDetail" 1). The old output is replaced
// only when the new one is written whole.
bool ExportResultDetail(IQVDMDirector& director, const wchar_t* dbPath, const wchar_t* outPath, bool isQD,
                        const wchar_t* optionPath);
