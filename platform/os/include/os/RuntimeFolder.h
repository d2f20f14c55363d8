#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The user's private folder for what processes of one user share while they run: lock files,
// the message bus's sockets, named events. Only the user can enter it, so nothing in it was put
// there by another account.
namespace os {

// $XDG_RUNTIME_DIR/kvx/ when XDG_RUNTIME_DIR is set, else /tmp/kvx-<uid>/, made on first use.
// Empty when no private folder can be had (the name is taken by a link, a file or a folder of
// another user); callers then keep their locks and names inside the process.
KVX_API CString GetRuntimeFolder();

// Makes `folder` a folder that only the calling user can enter (created 0700, or an existing
// folder of the user tightened to 0700) and returns it with a trailing '/'. Empty when the name
// is a link, not a folder, or belongs to another user.
KVX_API CString MakePrivateFolder(const CString& folder);

// `name` as one file name: '/', '%' and control characters become %XX, "." and ".." %2E and %2E%2E.
KVX_API CString RuntimeFileName(const CString& name);

}  // namespace os
