#include <memory>
#include <vector>

#include "AxisLocator/AxisPosMng.h"
#include "core/AxisPosMain.h"

namespace AxisLocator {

// Owns every service handed out; they live until the library is unloaded.
class CAxisPosFactory {
public:
    ~CAxisPosFactory()
    {
        for (CAxisPosMain* service : services_) delete service;
    }

    CAxisPosMain* Create()
    {
        services_.push_back(new CAxisPosMain());
        return services_.back();
    }

private:
    std::vector<CAxisPosMain*> services_;
};

namespace {

// Created by the first call; the callers call from their own work threads only after loading the
// library on one thread, so no lock is taken.
std::shared_ptr<CAxisPosFactory> g_factory;

}  // namespace

}  // namespace AxisLocator

extern "C" KVX_API AxisPosMng_Extract::IAxisPosMng* GetAxisPosMng()
{
    if (!AxisLocator::g_factory) AxisLocator::g_factory = std::make_shared<AxisLocator::CAxisPosFactory>();
    return AxisLocator::g_factory->Create();
}
