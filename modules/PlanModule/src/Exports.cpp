#include "plan/AddinHostPlanTask.h"

// The library's one module object, made by the first call and deleted as the library unloads.
extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    static PlanModule::CAddinHostPlanTask module;
    return &module;
}
