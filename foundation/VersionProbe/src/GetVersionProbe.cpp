#include "FullProjVersion.h"

KVX_EXTERN_C PROJ_VER::IVersionProbe* GetVersionProbe()
{
    // Destroyed with the library's other statics when it is unloaded.
    static CFullProjVersion probe;
    return &probe;
}
