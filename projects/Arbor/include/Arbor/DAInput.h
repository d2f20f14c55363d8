#pragma once

#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/Export.h"

// The user's selection in the project panel as the analyses take it: dimension filters (name, mode
// "==" or "1" for the unit projects, the chosen keys in the order found).
namespace TavrelKVX_DA {

class KVX_API IDAInput {
public:
    virtual ~IDAInput() = default;
    // The items filters of the stored analysis kind (the list is cleared first).
    virtual void GetSelectedItems(std::vector<StDimFilter>& filters) = 0;
};

class KVX_API IProjAreaInput {
public:
    virtual ~IProjAreaInput() = default;
    // The area filters of the stored analysis kind (the list is cleared first).
    virtual void GetSelectedAreas(std::vector<StDimFilter>& filters) = 0;
};

}  // namespace TavrelKVX_DA
