// A plug-in for the library-loading tests: it lands in the program folder as OsTestPlugin.so.
#include "os/Export.h"
#include "os/Module.h"

KVX_EXTERN_C int KvxTestPluginAnswer() { return 42; }
// A call into PlatformOS, so that the plug-in needs it (the needed-library test).
KVX_EXTERN_C int KvxTestPluginFolderLength() { return os::GetProgramFolder().GetLength(); }
