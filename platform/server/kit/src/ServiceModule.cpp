#include "PlatformServer/ServiceModule.h"

namespace platform_server {

bool SchemaOf(const ServiceModules& modules, std::vector<Migration>& steps, std::string& error)
{
    steps.clear();
    for (const auto* m : modules) steps.insert(steps.end(), m->schema.begin(), m->schema.end());
    return CheckMigrations(steps, error);
}

bool OpenStore(Store& store, const std::string& path, const ServiceModules& modules, std::string& error)
{
    std::vector<Migration> steps;
    return SchemaOf(modules, steps, error) && store.Open(path, steps, error);
}

bool SeedDemo(Store& store, const ServiceModules& modules, std::string& error)
{
    for (const auto* m : modules) {
        if (m->seedDemo && !m->seedDemo(store, error)) return false;
    }
    return true;
}

}  // namespace platform_server
