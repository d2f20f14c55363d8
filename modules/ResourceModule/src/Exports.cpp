#include "sa/AddinHostSA.h"

// The library's one module object, made by the first call and deleted as the library unloads.
extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    static ResourceModule::CAddinHost_SA module;
    return &module;
}
