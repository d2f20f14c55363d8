#pragma once

#include <vector>

#include "os/CString.h"

// The module state every part of the catalog reader shares, its trace log and small helpers. The
// state lives from the library's load to its unload (ResetModuleState).
namespace CatalogReader {

// The folder the reader was initialised with, ending in "/" when not empty.
CString& ModuleFolder();
// The trace log's file; the module folder's "LogMsg.lm" on first use when empty.
CString& LogFilePath();

// One trace line through LogKeeper (loaded once from the module folder).
void TraceLog(const CString& message, const CString& operation, const CString& source);
// Lets go of LogKeeper and forgets the module state (the library's detach).
void ResetModuleState();

// True when `path` (wildcards allowed) matches at least one entry that is not a folder.
bool FileExists(const CString& path);
// `out` is cleared first; see the README for the rules on empty pieces.
void SplitText(const CString& text, const CString& separator, std::vector<CString>& out);
// Appends the names of `folder`'s sub-folders, except those in `excluded`.
void ListSubfolders(const CString& folder, std::vector<CString>& out, const std::vector<CString>& excluded);
bool Contains(const std::vector<CString>& list, const CString& text);
// Folder texts end in a separator; "/" is ours, "\" is accepted from callers.
bool EndsWithSeparator(const CString& text);
// A caller's text; null is empty.
CString OrEmpty(const wchar_t* text);
// A trace line of an export (source "CatalogReader").
void TraceExport(const CString& message, const wchar_t* operation);

}  // namespace CatalogReader
