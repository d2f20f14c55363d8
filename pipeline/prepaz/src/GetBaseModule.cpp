#include "PrepAZFrame.h"

KVX_EXTERN_C IKVXBaseModule* GetBaseModule() { return PrepCommon::NewLibraryFrame<PrepAZ::CPrepAZFrame>(); }
