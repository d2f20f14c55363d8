// The test program's own runtime folder, so the transfer managers, client windows and events of its
// tests meet no other program's.
#include "TestKit/PrivateRuntime.h"

namespace {
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-localstore-rt");
}
