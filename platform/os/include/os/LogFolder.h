#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// The folder the programs write their logs into, with a trailing '/', made when missing (a failure is
// not reported: the writers test their files): "<root>log/", for GetLogFolder() the installation's
// log folder beside the running program. $KVX_LOG_DIR, when set, stands in for the log folder of the
// running program's own folder (a root elsewhere, a test's own tree, keeps its "log/"): every test
// points the programs it runs at a folder of its own so; a user's run never sets it.
KVX_API CString LogFolderIn(const CString& root);
KVX_API CString GetLogFolder();

}  // namespace os
