#pragma once

#include "Analyzer/IntakeData.h"
#include "os/Export.h"

namespace TavrelKVX_DA {

// The import data of the last good query; the object belongs to the library.
extern "C" KVX_API IIntakeData* GetIntakeData();

}  // namespace TavrelKVX_DA
