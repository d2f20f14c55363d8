#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Intake/ImportData.h"
#include "os/CString.h"
#include "os/Export.h"

// The data import's window object, as the data-import module holds it. Slot order is part of the
// contract (the module binds by it).
class IIntakeShow {
public:
    virtual ~IIntakeShow() = default;
    // Runs the import dialog; true whatever its result.
    virtual bool ShowImportDlg() = 0;
    virtual void LoadImportData() = 0;
    virtual void SetParamList0(const std::vector<CString>& list) = 0;
    virtual void SetParamList2(const std::vector<CString>& list) = 0;
    virtual void SetParamList1(const std::vector<std::pair<CString, CString>>& list) = 0;
    virtual void SetParamList3(const std::vector<intake::StConditionFc>& list) = 0;
    virtual void SetParamList4(const std::vector<CString>& list) = 0;
    virtual void SetParamList5(const std::vector<CString>& list) = 0;
    virtual void GetParamList2(std::vector<CString>& list) = 0;
};

// A new window object per call, into the caller's pointer. The import data holder and the condition
// lists are process-wide; they go with the window object that is destroyed.
extern "C" KVX_API void GetIntakeShowInterface(std::shared_ptr<IIntakeShow>& show);
