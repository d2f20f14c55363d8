#pragma once

#include "ServiceCore/WSAddin.h"

// What the fake add-in's output objects offer beside IOutput, reached by a cross-cast.
class KVX_API IFakeOut {
public:
    virtual ~IFakeOut() = default;
    virtual CString GetSuffix() = 0;
    virtual CString GetTag() = 0;
};
