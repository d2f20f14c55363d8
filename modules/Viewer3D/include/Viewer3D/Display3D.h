#pragma once

#include "DisplayBridge/DisplayBridge.h"
#include "os/Export.h"

namespace TavrelKVX3D {

// The 3-D display the project trees call through displaybridge: models known to the data layer, files
// recorded by the local store, downloads handed to the transfer manager, the show window on the
// folder found. The client installs it at start (displaybridge::SetDisplayBridge).
KVX_API displaybridge::IDisplayBridge* Get3DDisplay();

}  // namespace TavrelKVX3D
