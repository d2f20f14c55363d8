#pragma once

#include "TransferRecords/LocalFile.h"
#include "TransferRecords/ProjXUnit.h"
#include "os/CString.h"

namespace Ferry {

// The lock that lets one package be unpacked at a time, in every Ferry of the user.
constexpr const wchar_t* kUnpackLockName = L"KVXDLUNZIPFINEVENT";

// Turns a finished download into what the client opens, by kind: the cost 3D folder, the civil or
// installation project file, the rebar project file, or the file itself. `path` is the downloaded
// file and becomes the path to open. Nonzero on success. `localFiles` (may be null) records the
// project's 3D model copy.
int UnpackDownload(const DownProjXUnit* record, LOCAL_FILE::ILocalFileGrp* localFiles, CString& path);

// A name made fit to stand as one file or folder name.
CString SafeFileName(const CString& name);

}  // namespace Ferry
