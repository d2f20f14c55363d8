// A plug-in for the library-loading tests: it lands in the program folder as OsTestPlugin.so.
#include "os/Export.h"

KVX_EXTERN_C int KvxTestPluginAnswer() { return 42; }
