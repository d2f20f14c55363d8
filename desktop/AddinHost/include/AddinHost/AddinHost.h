#pragma once

#include <string>

#include "AddinHost/KVXModule.h"
#include "os/Export.h"

namespace KVX_AUTHMNG {

// Module ids and the function codes the host knows.
constexpr int kHostModuleId = 0;
constexpr int kResourceModuleId = 2;  // granted to every user
constexpr int kFirstCommandId = 40000;
constexpr int kLastDispatchedCommandId = 41000;

// What the host asks of the signed-in user's rights, set with SetAddinUserRights; until it is set
// nobody holds a right (modules 0 and 2 still load).
class KVX_API IUserRights {
public:
    virtual ~IUserRights() = default;
    // Nonzero when one of the user's rights records carries the module id.
    virtual int HasModuleRight(int moduleId) = 0;
    // Nonzero when one of the user's rights records has exactly this code.
    virtual int HasFunctionCode(const std::wstring& code) = 0;
};

}  // namespace KVX_AUTHMNG

KVX_EXTERN_C KVX_AUTHMNG::IUIAddinMng* GetUIAddinMng();
KVX_EXTERN_C KVX_AUTHMNG::ICmdAssistReg* GetCmdAssistReg();
// Sets where the rights come from (not owned; null: no rights).
KVX_EXTERN_C void SetAddinUserRights(KVX_AUTHMNG::IUserRights* rights);
