#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace KVX_TOOLS {

// Integer sort keys for floors, component types and installation paths, and a comparison of texts
// by the value of their embedded numbers. Names that a table lacks get a key by a fixed rule; some
// keys are learnt and kept for the rest of the process. Calls that learn must not overlap.
class KVX_API ISortAssist {
public:
    virtual ~ISortAssist() = default;
    virtual int GetFloorKey(const CString& floor) = 0;
    virtual int GetGJTypeKey(const CString& name) = 0;
    virtual int GetGJSubKey(const CString& name) = 0;
    virtual int GetGJLinkKey(const CString& name) = 0;
    virtual int GetTJTypeKey(const CString& name) = 0;
    virtual int GetTJTypeKeyX100(const CString& name) = 0;
    virtual int GetTJSubKey(const CString& name) = 0;
    virtual int GetAZPathKey(const CString& path) = 0;
    virtual int CompareNatural(CString a, CString b) = 0;
};

}  // namespace KVX_TOOLS

KVX_EXTERN_C KVX_TOOLS::ISortAssist* GetSortAssist();
