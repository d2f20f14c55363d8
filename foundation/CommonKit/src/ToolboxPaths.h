#pragma once

#include "os/CString.h"

// The folders and files of the path manager that the toolbox's service helpers read. Each ends
// with "/" (folders) or is a full path (files).
namespace TKVX_TOOLBOX::paths {

CString LogDir();
CString UrlSettingFile();
CString ConfigDir();
CString ShellConfigDir();
CString UserDataDir();
CString TemplateDir();

}  // namespace TKVX_TOOLBOX::paths
