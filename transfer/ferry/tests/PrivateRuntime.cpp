// The test program's own runtime folder, so the bus windows, events and locks of its tests meet no
// other program's.
#include "TestKit/PrivateRuntime.h"

namespace {
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-ferry-rt");
}
