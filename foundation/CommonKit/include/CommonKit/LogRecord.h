#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace TKVX_TOOLBOX {

// Appends "[%Y-%m-%d %H:%M:%S]" + text + CR LF (ANSI) to "local.log" in the log folder. Writers of
// every process take turns on the file, so no record is lost to another writer.
KVX_API void WriteLogRecord(CString strText);

// A new identifier: 32 upper-case hex digits of a new GUID in field order.
KVX_API void CreateGUID(CString& strGuid);

}  // namespace TKVX_TOOLBOX
