#include "log/AddinHostOperLog.h"

// The library's one module object, made by the first call and deleted as the library unloads.
extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    static ActionLog::CAddinHost_OperLog module;
    return &module;
}
