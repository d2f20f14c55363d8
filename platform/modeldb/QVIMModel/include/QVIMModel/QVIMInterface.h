#pragma once

#include <string>

#include "os/Export.h"

namespace QVIM::Interface {

// The model's name of a component type; false (name untouched) for a type it does not know.
KVX_API bool GetQVIMCompAssociatedName(int type, std::wstring& name);

}  // namespace QVIM::Interface
