// The two exports of Scrutiny.so.
#include "Scrutiny/ScrutinyModule.h"

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule() { return &Scrutiny::AuditFrame(); }

extern "C" KVX_API KVX_SCRUTINY::IScrutiny* GetScrutiny() { return &Scrutiny::ScrutinyEntry(); }
