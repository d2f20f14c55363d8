#pragma once

#include <cstdint>

#include "os/CString.h"
#include "os/Export.h"

// Input and output interfaces of the rights service add-in, reached by a cross-cast from a service
// object's IInput / IOutput.
namespace NORQ_WSNS {

constexpr const wchar_t* kServGetUsableSpace = L"GetUsableSpace";

// The enterprise's free storage before an upload.
class KVX_API IWSInGetUsableSpace {
public:
    virtual ~IWSInGetUsableSpace() = default;
    // The size of the file to be uploaded, in bytes.
    virtual void SetFileSize(int64_t nFileSize) = 0;
};

class KVX_API IWSOutGetUsableSpace {
public:
    virtual ~IWSOutGetUsableSpace() = default;
    // The space the enterprise has left, in bytes; 0 when the reply holds none.
    virtual int64_t GetSpace() = 0;
    // The server's token for the upload; empty when the reply holds none.
    virtual CString GetMessage() = 0;
};

}  // namespace NORQ_WSNS
