#include "Adapter/Adapter.h"

#include "Reservoir/Reservoir.h"

namespace {

// Hands out the data layer's own objects.
class CAdapter : public KVX_DATA::IAdapter {
public:
    IUploaderSupport* GetUploaderSupport() override { return GetIUploaderSupport(); }
    KVX_PROJAUTH::IProjAuthMng* GetProjAuthMng() override { return ::GetProjAuthMng(); }
    IDataProcessSupport* GetErrorLookup() override { return GetSysErrInterface(); }
};

}  // namespace

KVX_DATA::IAdapter* GetAdapter()
{
    static CAdapter adapter;
    return &adapter;
}
