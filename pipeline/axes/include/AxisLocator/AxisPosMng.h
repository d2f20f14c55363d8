#pragma once

#include <map>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
}  // namespace QVIMEXPIMP::Interface

// The axis position service: where a model's axis lines cross, floor by floor, and the elevation of
// every single floor. The preprocessing modules create one service per work thread through
// GetAxisPosMng; the library owns it until it is unloaded.
namespace AxisPosMng_Extract {

// One crossing of two axes on one floor; the fields in the order the block files store them.
struct AxisPointRec {
    CString floor;      // the floor name asked for (empty in the default points)
    CString axis1;      // label of the earlier axis
    CString axis2;      // label of the later axis
    CString label;      // "axis1/axis2", a label holding "/" in parentheses
    CString x, y;       // "%.3f"
    CString elevation;  // the floor's converted elevation (empty in the default points)

    bool operator==(const AxisPointRec& o) const
    {
        return floor == o.floor && axis1 == o.axis1 && axis2 == o.axis2 && label == o.label && x == o.x && y == o.y &&
               elevation == o.elevation;
    }
};

// Slot order is part of the contract: destructor, Init, GetAxisPos, GetFloorElevations, Reset.
class IAxisPosMng {
public:
    virtual ~IAxisPosMng() = default;
    // mode: 0 rebar (second elevation), 1 civil works, 2 installation, 3 Revit. False only for a
    // null manager or model.
    virtual bool Init(QVIMEXPIMP::Interface::CQVIMDBManager* db, QVIMEXPIMP::Interface::IQVIMProjectObject* model,
                      int mode) = 0;
    // Appends the crossings of the floor named exactly `floorName`.
    virtual void GetAxisPos(const CString& floorName, std::vector<AxisPointRec>& out) = 0;
    // Replaces `out` with single floor name -> elevation ("%d").
    virtual void GetFloorElevations(std::map<CString, CString>& out) = 0;
    virtual void Reset() = 0;
};

}  // namespace AxisPosMng_Extract

// A new service on every call; callers never delete it.
extern "C" KVX_API AxisPosMng_Extract::IAxisPosMng* GetAxisPosMng();
