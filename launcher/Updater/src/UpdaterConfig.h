#pragma once

#include <string>

#include "os/CString.h"

namespace updater {

constexpr const wchar_t* kMissing = L"ERROR";

// The updater's settings, relative to the program folder (the launcher's): shconfig/shellversion.ini,
// shconfig/shellcfg.ini and the live upgrader's configuration file. Values are cut as the design's
// buffers cut them (one character less than the buffer).
class CUpdaterConfig {
public:
    static CUpdaterConfig& Get();
    CString GetProgramFolder() const { return m_folder; }
    CString GetShellVersion();
    int GetProductId();
    CString GetLiveFileName();
    CString GetLiveFilePath() { return m_folder + GetLiveFileName(); }
    CString GetClientType();
    // Address + the service's path, built once per process, the address used verbatim (GBK).
    std::string GetModuleFileEndpoint();
    std::string GetVersionCheckEndpoint();

private:
    CUpdaterConfig();
    CString Address();

    CString m_folder;
    CString m_last;
    std::string m_moduleFile;
    std::string m_versionCheck;
};

}  // namespace updater
