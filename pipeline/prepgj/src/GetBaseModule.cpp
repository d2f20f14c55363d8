/*
 * Exports the C entry point that hands out a rebar frame.
 */
#include "PrepGJFrame.h"

KVX_EXTERN_C IKVXBaseModule* GetBaseModule() { return PrepCommon::NewLibraryFrame<PrepGJ::CPrepGJFrame>(); }
