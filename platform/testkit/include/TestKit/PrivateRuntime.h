#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "os/ConfigFolder.h"

namespace TestKit {

// A runtime folder (XDG_RUNTIME_DIR) of the test program's own, so the bus windows, named events
// and locks of its tests meet no other program's when test programs run side by side; the
// programs its tests start inherit it. One object at namespace scope in one test file, so it is
// set before any test touches the bus:
//
//   const TestKit::PrivateRuntimeFolder privateRuntime("kvx-localstore-rt");
class PrivateRuntimeFolder {
public:
    explicit PrivateRuntimeFolder(const std::string& prefix)
    {
        std::string name = os::TemporaryFolder() + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(name.data())) {
            folder_ = name;
            ::setenv("XDG_RUNTIME_DIR", name.c_str(), 1);
        }
    }
    ~PrivateRuntimeFolder()
    {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string folder_;
};

}  // namespace TestKit
