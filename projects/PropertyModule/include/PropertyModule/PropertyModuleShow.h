#pragma once

#include "Arbor/ProjTree.h"
#include "os/Export.h"

// The natures (analysis data kinds) the server holds for one unit project, with their deletion.
class KVX_API IPropertyModuleShow {
public:
    virtual ~IPropertyModuleShow() = default;
    // Deletes the process-wide object; the next GetPropertyModuleShow makes a new one.
    virtual void Release() = 0;
    // The dialog for the selected model item (unit-project id and kind), or "没有对应性质!".
    virtual void Show(const StAreaItem* item) = 0;
};

KVX_EXTERN_C IPropertyModuleShow* GetPropertyModuleShow();
