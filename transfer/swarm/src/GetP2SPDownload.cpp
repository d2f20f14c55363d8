#include "P2SPDownload.h"

KVX_EXTERN_C P2SP_DL::IP2SPDownload* GetP2SPDownload() { return GetEngine(); }

// The engine lives until the library is unloaded.
__attribute__((destructor)) static void ReleaseEngineAtUnload() { ReleaseEngine(); }
