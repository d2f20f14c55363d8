// The test program's own runtime folder, so the Ferry it starts meets no other program's windows,
// events and locks.
#include "TestKit/PrivateRuntime.h"

namespace {
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-ferry-gui-rt");
}
