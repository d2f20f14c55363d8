/*
 * Loads the results of a database through the director, has the chosen formula strategy form each
 * one, and writes all lines in one go at the end. Options are read first because they decide which
 * strategy is fetched.
 */
#include "export/DetailExport.h"

#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

bool ExportResultDetail(IQVDMDirector& director, const wchar_t* dbPath, const wchar_t* outPath, bool isQD,
                        const wchar_t* optionPath)
{
    if (!dbPath || !outPath) return false;
    int unitResult = 1, formulaDetail = 0;
    if (optionPath) {
        unitResult = os::GetPrivateProfileInt(L"ExportOption", L"NeedUnitResult", 1, optionPath);
        formulaDetail = os::GetPrivateProfileInt(L"ExportOption", L"NeedFormulaDetail", 0, optionPath);
    }
    IQVDMDatabaseOper* database = director.OpenDatabase(dbPath, isQD);
    IQVDMFormulaFormer* former = director.GetFormulaFormer(formulaDetail == 1);
    IQVDMComTool* tool = director.GetComTool();
    if (!database || !former || !tool) return false;
    CalResultSet set;
#ifdef QVRESULT_V1
    database->LoadResultData(set, false);
#else
    database->LoadResultData(set, L"-1", L"-1", false, false);
#endif
    // A database without results returns before anything is written, so an existing output file
    // stays as it is.
    if (set.Entries.empty()) return false;

    CString text;
    for (const auto& entry : set.Entries) {
        const ResultRow& result = *set.Results[entry.ResultIndex];
#ifdef QVRESULT_V1
        const AttrRecordRow& divisors = set.AttrRecords[entry.AttrRecordIndex];  // the record carries them here
#else
        const ResultRow& divisors = result;
#endif
        FormulaRequest request;
        request.UnitType = divisors.UnitType;
        // A nonzero NeedUnitResult, which is also the default, fixes the divisor at 1; with 0 the
        // stored MutiType is used, for example 100.
        request.Divisor = unitResult != 0 ? 1 : divisors.MutiType;
        request.Expression = set.AttrRecords[entry.AttrRecordIndex].Expression;
        request.FloorName = set.Floors[entry.FloorIndex].QualityFloor;
        CString formula, value;
        former->FormResult(result, request, formula, value);
        // The lines gather in memory, so the text is converted and written only once.
        text += value + L"##" + formula + L"##" + tool->GetResultItemText(entry, set) + L"\r\n";
    }
    return os::WriteFile(outPath, os::text::ToGbk(text));
}
