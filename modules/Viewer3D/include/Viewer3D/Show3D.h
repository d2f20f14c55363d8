#pragma once

#include "os/Export.h"

namespace TavrelKVX3D {

// The separate 3D frame window of the process.
class KVX_API I3DShow {
public:
    virtual ~I3DShow() = default;
    // Closes and destroys the 3D frame when it is open.
    virtual bool Close() = 0;
};

class KVX_API C3DShowFactory {
public:
    // The process-wide 3D window object.
    static I3DShow* Get3DShowPtr();
};

}  // namespace TavrelKVX3D
