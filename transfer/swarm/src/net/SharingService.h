#pragma once

#include <list>

#include "os/CString.h"

class CP2PClient;

// What this machine gives other peers lies in the shared folder: the data files of downloads in
// progress with their break-point files (".bp") and the shared copies of finished ones (".shr").

// Announces the whole shared folder once through `client`: each download with finished blocks as
// PARTIAL, each shared copy as FULL, and records their file names in the shared-file map.
void SharingResourceThread(CP2PClient& client);
// The shared copies (whole names) and the break-point files (names without ".bp") of the folder,
// in the listing's order; false (both empty) when the folder cannot be listed.
bool ScanSharedFolder(const CString& folder, std::list<CString>& copies, std::list<CString>& breakPoints);
// Engine release: the shared copies go; data and break-point files stay.
void ClearSharingFiles();
