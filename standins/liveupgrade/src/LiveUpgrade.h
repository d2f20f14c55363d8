#pragma once

// The live upgrader stand-in's steps, apart from its window: the hand-off it accepts, the package's
// download, and the installation that swaps the launcher's folder in one step.

#include <functional>
#include <string>
#include <vector>

#include "os/CString.h"

namespace liveupgrade {

struct HandOff {
    int launcherPid = 0;
    CString infoBlock;
    CString reservedBlock;
    int productId = 0;
    std::string currentVersion;  // GBK
    std::string newVersion;
    std::string fileName;
    int fileSize = 0;
};

// Reads the command line ("KVXShell.exe:<pid>:<block>:<block>:<bits>") and both blocks; false with
// the reason when either is not as the hand-off writes it (kBadCommandLine for the command line).
constexpr const wchar_t* kBadCommandLine = L"命令行参数不正确";
bool ReadHandOff(int argc, char** argv, HandOff& handOff, CString& reason);

using Status = std::function<void(const CString& text)>;

// The launcher's folder (the program folder, with its trailing '/').
struct Install {
    CString folder;
    CString clientType;
    HandOff handOff;
    Status status;
};

// Asks the upgrade service for the package's blocks and addresses and downloads it through the
// engine into the folder's download/; the package's path, or empty with the reason.
CString DownloadPackage(const Install& install, CString& reason);
// Waits for the launcher to end, then under the launcher's instance lock installs the package into a
// copy of the folder and swaps it in. False with the reason when anything before the swap failed
// (the copy is gone again).
bool InstallPackage(const Install& install, const CString& package, CString& reason);
// Starts the launcher of the folder.
bool StartLauncher(const CString& folder);
// The launcher's instance lock's file.
CString InstanceLockPath(const CString& clientType);

}  // namespace liveupgrade
