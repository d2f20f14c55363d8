// ShellStub (tests only), installed as KVXShell: appends one line to "shell-starts.txt" in the folder
// above its own: the version of its shconfig/shellversion.ini and whether the launcher's instance lock
// was free when it started.
#include <string>

#include "os/FileLock.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

int main()
{
    const CString folder = os::GetProgramFolder();
    const CString version =
        os::GetPrivateProfileString(L"shell option", L"version", L"ERROR", folder + L"shconfig/shellversion.ini", 20);
    CString type =
        os::GetPrivateProfileString(L"shell", L"clienttype", L"ERROR", folder + L"shconfig/shellcfg.ini", 20);
    type.MakeLower();
    os::FileLock lock(os::GetRuntimeFolder() + os::RuntimeFileName(L"tavrelsoft::kvx::shell::" + type));
    const bool free = lock.TryLock();
    const std::string line = "version=" + os::text::ToUtf8(version) + " lock=" + (free ? "free" : "held") + "\n";
    os::AppendToFile(folder + L"../shell-starts.txt", line);
    lock.CloseAndRemove();
    return 0;
}
