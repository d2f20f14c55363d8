#pragma once

#include "os/CString.h"

// Where a report's export goes: the folder the user last exported to, remembered as [export] dir of
// "setting.ini" in the user's settings folder (os::UserConfigFolder; the user's home folder while none
// is remembered).
namespace ReportCommon {

// The remembered folder, ending in a separator, or the user's home folder.
CString ExportFolder();
// After the export dialog: "文件已存在,是否覆盖？" when the file exists, false when the user cancels;
// going ahead, the file's folder is remembered.
bool ConfirmExportFile(const CString& file);

}  // namespace ReportCommon
