/*
 * Exports the C entry point that hands out a new frame.
 */
#include "MainFrame.h"

KVX_EXTERN_C IKVXBaseModule* GetBaseModule() { return PrepCommon::NewLibraryFrame<PrepRevit::CMainFrame>(); }
