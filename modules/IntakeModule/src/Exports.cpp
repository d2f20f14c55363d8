#include "im/AddinHostIntake.h"

// The library's one module object, made by the first call and deleted as the library unloads.
extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    static IntakeModule::CAddinHost_Intake module;
    return &module;
}
