#include "ServerPaths/ServerPaths.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

class PathService final : public ServerPaths::IServerPaths {
public:
    CString GetBaseFolder() override { return os::GetProgramFolder(); }
    CString GetConfigFolder() override { return MadeOnce(L"config/"); }
    CString GetLogFolder() override { return Made(L"log/"); }
    CString GetWorkFolder() override { return Made(L"work/"); }
    CString GetTempFolder() override { return Made(L"temp/"); }
    CString GetMsgFolder() override { return Made(L"msg/"); }
    CString GetDbConfigDir() override { return GetConfigFolder(); }
    CString GetDbWorkDir() override { return GetWorkFolder(); }

private:
    // The root is read on every call, so a test may point it elsewhere at any time.
    static CString Root()
    {
        if (const char* dir = std::getenv("KVX_SERVER_DIR"); dir && *dir) {
            CString root = os::text::FromUtf8(dir);
            if (root.Right(1) != L"/") root += L"/";
            return root;
        }
        return os::GetProgramFolder() + L"/server/";
    }

    static CString Made(const wchar_t* leaf)
    {
        const CString folder = Root() + leaf;
        os::CreateDirectory(folder);
        return folder;
    }

    // The configuration folder, which the service clients ask for at every call to read its settings:
    // made at the first ask for each root and remembered, so a later ask makes no `mkdir`.
    CString MadeOnce(const wchar_t* leaf)
    {
        const CString folder = Root() + leaf;
        std::lock_guard<std::mutex> hold(guard_);
        if (made_.count(folder) == 0 && (os::CreateDirectory(folder) || os::IsDirectory(folder))) made_.insert(folder);
        return folder;
    }

    std::mutex guard_;
    std::set<CString> made_;
};

}  // namespace

ServerPaths::IServerPaths* GetServerPaths()
{
    // Never destroyed: a library's destructor may still ask.
    static auto* service = new PathService;
    return service;
}
