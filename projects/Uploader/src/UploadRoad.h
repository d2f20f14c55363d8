#pragma once

#include <memory>

#include "UploadRecords.h"

namespace upload {
// The whole road on the caller's thread: file choice, reading, the dialog, the checks, the hand-off.
void RunRoad(bool offerCost, bool admitRevit);
// The storage space check: true with the upload's UUID when the file fits.
bool CheckSpace(const CString& path, CString& uuid);
// Makes the dialog of a package kind ("造价工程": cost, else quantity).
std::unique_ptr<IUploadDlg> MakeUploadDlg(bool cost);
}  // namespace upload
