#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Arbor/DAInput.h"
#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The analysis-object library: a module lets the user choose the items of an analysis in its dialog
// and hands the choice to the analysis as filter conditions (TavrelKVX_DA::IDAInput) with a text
// describing it. The resource-analysis module loads "Lens.dll" by name and binds GetLensImpl.

// The conditions handed out and the entries of the dimension map.
using FilterCondition = StDimFilter;
using ItemRecord = QDDEItemRecord;

// The selection object's face for the module (nine operations, no destructor: nobody deletes it).
class ILens {
public:
    virtual void SetDataKind(int& kind) = 0;
    virtual void SetProjectKeys(std::vector<CString> keys) = 0;
    virtual int GetResultMode() = 0;
    // Runs the dialog; 1 when accepted. True restores the choice kept in the selection history.
    virtual int ShowLensDlg(bool restorePrevious) = 0;
    virtual int SetProjIds(std::vector<std::wstring>& ids) = 0;
    virtual void Reserved(std::int32_t, std::int32_t) = 0;
    // Writes the confirmed kind and gives the conditions' face.
    virtual TavrelKVX_DA::IDAInput* GetDAInput(int& kind) = 0;
    virtual CString GetSelectionText() = 0;
    virtual void ClearSelection() = 0;

protected:
    ~ILens() = default;
};

namespace QX_8_0 {

// The items of the last accepted bill or norm choice by their key.
class IAnalysisDimension {
public:
    virtual bool FindDimension(const wchar_t* key, ItemRecord& record) = 0;

protected:
    ~IAnalysisDimension() = default;
};

}  // namespace QX_8_0

// The library's entries: the process's selection object (never null, never deleted by a caller).
extern "C" {
using GetLensImplFn = ILens* (*)();
KVX_API ILens* GetLensImpl();
}
constexpr const char* kGetLensImplSymbol = "GetLensImpl";
constexpr const wchar_t* kLensLibrary = L"Lens.dll";
KVX_API QX_8_0::IAnalysisDimension* GetAnalysisDimensionInterface();
