#pragma once

#include <vector>

#include "SvcProject/ProjectRecords.h"
#include "os/Export.h"

// One changed unit price of a bill or norm item.
using ProjPriceItem = StProjPriceItem;

namespace TavrelKVX_DATA {

// Writes edited unit prices back to the server. True when the call ran and the server stored them
// (every item must name a version the enterprise holds).
class KVX_API IPriceMng {
public:
    virtual bool UpdateProjQDPrice(const std::vector<ProjPriceItem>& items) = 0;
    virtual bool UpdateProjDEPrice(const std::vector<ProjPriceItem>& items) = 0;

protected:
    ~IPriceMng() = default;
};

}  // namespace TavrelKVX_DATA

KVX_API TavrelKVX_DATA::IPriceMng* GetPriceUpdateInterface();
