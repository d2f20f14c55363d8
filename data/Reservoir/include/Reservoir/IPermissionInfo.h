#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The signed-in user's rights, as the add-in host, the ribbon and the data objects ask for them.
namespace KVX_PERMISSION {

class KVX_API IPermissionInfo {
public:
    virtual ~IPermissionInfo() = default;
    // True when one of the user's rights belongs to the module (the add-in host's module ids).
    virtual bool HasModuleRight(int nModuleId) = 0;
    // True when one of the user's rights has exactly this function code (case-sensitive).
    virtual bool HasFunctionCode(const CString& strCode) = 0;
    // True when one of the user's rights has exactly this function name.
    virtual bool HasFunctionName(const CString& strName) = 0;
};

}  // namespace KVX_PERMISSION
