/*
 * Points XDG_RUNTIME_DIR at the folder made from the prefix, if that was made.
 */
#include "TestKit/PrivateRuntime.h"

#include <cstdlib>

namespace TestKit {

PrivateRuntimeFolder::PrivateRuntimeFolder(const std::string& prefix) : folder_(prefix)
{
    if (folder_.Ok()) ::setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
}

}  // namespace TestKit
