#pragma once

#include <list>
#include <string>

#include "os/Export.h"

// One dimension filter of an analysis: the dimension's name, its mode ("==", or "1" for the unit
// projects) and the chosen keys in the order found.
struct DimCondition {
    std::wstring SDimName;
    std::wstring SFilterMode;
    std::list<std::wstring> contraintList;
};

// The user's selection in the project panel as the analyses take it.
namespace TavrelKVX_DA {

class KVX_API IDAInput {
public:
    virtual ~IDAInput() = default;
    // The items filters of the stored analysis kind (the list is cleared first).
    virtual void GetSelectedItems(std::list<DimCondition>& filters) = 0;
};

class KVX_API IProjAreaInput {
public:
    virtual ~IProjAreaInput() = default;
    // The area filters of the stored analysis kind (the list is cleared first).
    virtual void GetSelectedAreas(std::list<DimCondition>& filters) = 0;
};

}  // namespace TavrelKVX_DA
