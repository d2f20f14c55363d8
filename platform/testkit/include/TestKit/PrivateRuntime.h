#pragma once

#include <string>

#include "TestKit/TempFolder.h"

namespace TestKit {

// Gives the test program a runtime folder of its own (XDG_RUNTIME_DIR pointing at a fresh folder),
// so the bus windows, named events and locks of its tests meet no other program's. Made before
// anything asks for the runtime folder: one static object in the test program.
class PrivateRuntimeFolder {
public:
    explicit PrivateRuntimeFolder(const std::string& prefix);
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    bool Ok() const { return folder_.Ok(); }
    const std::string& Path() const { return folder_.Path(); }

private:
    TempFolder folder_;
};

}  // namespace TestKit
