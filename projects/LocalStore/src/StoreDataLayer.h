#pragma once

#include "Reservoir/ILocalStoreData.h"
#include "Reservoir/ProjectRecords.h"
#include "TransferHandOff.h"

namespace LOCAL_STORE {

// What the store and the 3D file store take of the data layer. The process's one is the data layer's
// objects; tests put their own in its place.
class IStoreDataLayer {
public:
    virtual ~IStoreDataLayer() = default;
    // Null when the data layer has none.
    virtual TavrelKVX_DATA::ILocalStoreData* LocalStoreData() = 0;
    // The processed unit project of a series, owned by the data layer; null when there is none.
    virtual ProjectRecord* FindProcessedUnitProj(int proxyId) = 0;
    virtual IHandOffAccount& Account() = 0;
};

IStoreDataLayer& DataLayer();
// Null puts the data layer's objects back.
void SetDataLayer(IStoreDataLayer* layer);

}  // namespace LOCAL_STORE
