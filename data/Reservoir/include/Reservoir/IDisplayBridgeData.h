#pragma once

#include <string>

#include "os/Export.h"

namespace TavrelKVX_3D {

// The 3-D model file names of unit projects, asked once per key and kept for the process.
class KVX_API IDisplayBridgeData {
public:
    virtual ~IDisplayBridgeData() = default;
    // True when a file name for the key is known afterwards; an empty answer is not kept, so the
    // next call asks again.
    virtual bool Get3DFileName(const std::wstring& strUnitProjKey) = 0;
    // The kept file name (empty when none); never calls the server.
    virtual bool GetDisplayName(const std::wstring& strUnitProjKey, std::wstring& strFileName) = 0;
};

}  // namespace TavrelKVX_3D

KVX_API TavrelKVX_3D::IDisplayBridgeData* GetDisplayBridgeDataObj();
