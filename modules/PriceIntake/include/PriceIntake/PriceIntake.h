#pragma once

#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "Report/ReportRecords.h"
#include "os/Export.h"

// The price import of the report page: the analysis on show is handed over, the user changes unit
// prices from a spreadsheet in its dialog. The library owns the object.
class IPriceIntake {
public:
    virtual void SetProjects(const std::vector<ProjStruct>& projects) = 0;
    virtual void SetItemKeys(const std::vector<TavrelKVX_DA::AnalyseAttr>& lines) = 0;
    virtual void SetItemMap(const TavrelKVX_DA::LineValueMap& values) = 0;
    // 4, 5, 9, 10, 11 or 12; the quota analyses (5, 10, 12) apart from the bill ones.
    virtual void SetAnalysisType(int type) = 0;
    // Modal; 1 when prices were changed (the analysis is then fetched again).
    virtual int ShowImportDlg() = 0;

protected:
    ~IPriceIntake() = default;
};

// The library's entry, exported as a C symbol of libPriceIntake.so (bound at run time).
extern "C" {
using GetPriceIntakeInterfaceFn = IPriceIntake* (*)();
KVX_API IPriceIntake* GetPriceIntakeInterface();
}
constexpr const char* kGetPriceIntakeInterfaceSymbol = "GetPriceIntakeInterface";
constexpr const wchar_t* kPriceIntakeLibrary = L"PriceIntake.dll";
