#pragma once

#include <utility>
#include <vector>

#include "os/CString.h"

// The list of saved analyses the condition dialog offers: "config.xml" in the analysis-history folder,
// `DisplayReports` with one `File` (attribute "name") per shown analysis, made from the template
// "AHConfigTmpl.xml" when missing.
namespace ResourceModule {

struct HistoryFolders {
    CString history;    // ends with a separator
    CString templates;  // ends with a separator
};

// The names in document order, repeats kept; false when the list cannot be read.
bool ReadShownNames(const HistoryFolders& folders, std::vector<CString>& names);
// Appends the name (no check for one already there); false when the list cannot be read or saved.
bool AddShownName(const HistoryFolders& folders, const CString& name);
// Replaces the list's `File` elements with one per (name, description), in the given order ("name",
// "spec"); false, nothing saved, when the list cannot be read or an element cannot be added.
bool RewriteShownNames(const HistoryFolders& folders, const std::vector<std::pair<CString, CString>>& names);
// A name that may be joined to the history folder: not ".", no "..", "/", "\" nor control character.
bool IsSafeAnalysisName(const CString& name);

}  // namespace ResourceModule
