#pragma once

#include "ModelExtrasTestKit/FakePublicFile.h"

namespace SplitTJ {
using ModelExtrasTestKit::FakePublicFile;
}  // namespace SplitTJ
