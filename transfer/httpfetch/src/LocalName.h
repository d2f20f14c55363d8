#pragma once

#include "TransferRecords/ProjXUnit.h"
#include "os/CString.h"

namespace httpfetch {

// The downloaded file's name: ProjName [+ "_" + ProjKey when the package is unpacked] + the
// extension of its kind. Characters a file name may not hold become "_", so the file always lies
// directly in the download folder.
CString MakeLocalName(const Ferry::DownProjXUnit& task);

// `text` with every character a file name may not hold (separators, reserved, control) as "_".
CString FileNameSafe(const CString& text);

}  // namespace httpfetch
