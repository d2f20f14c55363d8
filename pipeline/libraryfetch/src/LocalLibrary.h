#pragma once

#include "os/CString.h"

namespace library_fetch {

// The text without every trailing character that is one of `set`.
CString TrimTrailing(CString text, const wchar_t* set);
// The folder path without trailing "/" (an absolute path keeps its leading "/").
CString TrimFolder(CString folder);
// Whether the text can stand as one part of a file name: no "/", "\" or NUL.
bool IsNamePart(const CString& text);

// The installed library root: the registry value LibraryPath of HKLM SOFTWARE\Tavrelsoft, read
// anew on each call; false (with the log line saying why) when there is none.
bool InstalledRoot(CString& root);

// Depth first below `folder`, in listing order: the first file named exactly `name`; folders whose
// names begin with "." are not entered.
bool FindInTree(const CString& folder, const CString& name, CString& path);

}  // namespace library_fetch
