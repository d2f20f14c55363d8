#pragma once

// The work folders of a preprocessing run, shared by the civil-works and installation modules: the
// project work folder under the worker's work path and the folders the run writes into.

#include "os/CString.h"

namespace PrepCommon {

// The current project of a preprocessing frame; every output folder derives from it.
struct WorkInfo {
    CString strWorkPath;  // as the worker gave it, ending with "/"
    int nProjId = 0;
    CString strProjKey;
    int nBlockFolderNo = 0;
};

// Each is made (one level) when missing and ends with "/". The project work folder is the work path
// followed directly by "<key>-<id>".
CString ProjectWorkFolder(const WorkInfo& info);
CString BlockFolder(const WorkInfo& info);       // "blocksfile-<number>"
CString PublicFolder(const WorkInfo& info);      // "pubfiles"
CString ProcessingFolder(const WorkInfo& info);  // "processtmp"
CString UploadFolder(const WorkInfo& info);      // "uploadfile"
// `name` in the folder, whether or not the folder text ends with its separator.
CString FileInFolder(const CString& folder, const CString& name);
// True when the key names one plain folder, so the project work folder stays inside the work path.
bool IsPlainFolderName(const CString& key);

}  // namespace PrepCommon
