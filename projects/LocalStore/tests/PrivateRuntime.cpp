// The test program's own runtime folder, so the transfer managers, client windows and events of its
// tests meet no other program's.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateRuntimeFolder {
    PrivateRuntimeFolder()
    {
        char name[] = "/tmp/kvx-localstore-rt-XXXXXX";
        if (::mkdtemp(name)) {
            folder = name;
            ::setenv("XDG_RUNTIME_DIR", name, 1);
        }
    }
    ~PrivateRuntimeFolder()
    {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
} privateRuntime;

}  // namespace
