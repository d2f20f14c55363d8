#pragma once

// EstimatorStub for tests: installed as a discipline's estimating application the way an installation
// leaves one (an uninstall entry of the file registry naming its folder, the program in that folder,
// the application listed in "msg.ini"), and what it recorded when it was started.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestKit/InstallTree.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/Registry.h"
#include "os/TextCodec.h"

namespace EstimatorStubKit {

// The key the application opener scans (in the registry folder set by the test).
inline const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// An installed application: the uninstall entry `key` with its publisher, display name, version and
// install folder `folder` (made here, ending in '/'), and the build's stub copied there as `program`
// unless `withProgram` is false (`executable` false: a file that cannot be started).
inline bool Install(const std::wstring& folder, const std::wstring& key, const std::wstring& publisher,
                    const std::wstring& display, const std::wstring& version, const std::wstring& program,
                    bool withProgram = true, bool executable = true)
{
    std::error_code error;
    std::filesystem::create_directories(os::NativePath(folder), error);
    const os::registry::Key entry = os::registry::SubKey({os::registry::Root::LocalMachine, kUninstall}, key);
    if (!os::registry::CreateKey(entry)) return false;
    bool ok = os::registry::SetString(entry, L"Publisher", publisher) &&
              os::registry::SetString(entry, L"DisplayName", display) &&
              os::registry::SetString(entry, L"InstallLocation", folder) &&
              os::registry::SetString(entry, L"DisplayVersion", version);
    if (!withProgram) return ok;
    const std::string path = os::NativePath(folder + program);
    std::filesystem::remove(path, error);
    ok = ok && std::filesystem::copy_file(TestKit::InstallTree::BuildDir() + "EstimatorStub", path, error);
    return ok && ::chmod(path.c_str(), executable ? 0755 : 0644) == 0;
}

// Lists the application as entry `index` of the discipline's section ("TuJian", "GangJin", ...) of
// "msg.ini" at `ini`, raising the section's count to cover it.
inline bool List(const std::wstring& ini, const std::wstring& discipline, int index, const std::wstring& appName,
                 const std::wstring& exeName)
{
    const std::wstring section = discipline + std::to_wstring(index);
    const int count = os::GetPrivateProfileInt(discipline, L"count", 0, ini);
    return (count > index || os::WritePrivateProfileString(discipline, L"count", std::to_wstring(index + 1), ini)) &&
           os::WritePrivateProfileString(section, L"AppName", appName, ini) &&
           os::WritePrivateProfileString(section, L"ExeName", exeName, ini);
}

// The arguments the program at `program` was last started with, one a line; empty when it did not
// run within `waitMs`.
inline std::wstring Args(const std::wstring& program, int waitMs = 5000)
{
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!os::ReadFile(program + L".args", bytes) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return os::text::FromUtf8(bytes);
}

// Forgets the last start's record.
inline void Forget(const std::wstring& program) { os::DeleteFile(program + L".args"); }

}  // namespace EstimatorStubKit
