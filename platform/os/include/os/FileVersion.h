#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// The version of a program file, "a.b.c.d", or empty. The design's version resource is the marker
// text "KVXFILEVERSION=a.b.c.d" that the build embeds in programs (kvx_program(... VERSION ...)); it
// is found by a bounded scan of the file, never by running it.
KVX_API CString GetFileVersion(const CString& path);

// Swaps two paths (files or folders) in one step (renameat2 with RENAME_EXCHANGE). A file system
// that refuses it fails cleanly: false, nothing moved, errno kept.
KVX_API bool ExchangePaths(const CString& a, const CString& b);

}  // namespace os
