#include "PlatformServer/ServiceModule.h"

#include <algorithm>

#include "PlatformServer/ItemFigures.h"

namespace platform_server {

bool SchemaOf(const ServiceModules& modules, std::vector<Migration>& steps, std::string& error)
{
    steps.clear();
    for (const auto* m : modules) steps.insert(steps.end(), m->schema.begin(), m->schema.end());
    // Each service numbers its steps in a range of its own, so a service that gains a step later
    // keeps its place in the list; the steps run in version order over all services.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Migration& a, const Migration& b) { return a.version < b.version; });
    return CheckMigrations(steps, error);
}

bool OpenStore(Store& store, const std::string& path, const ServiceModules& modules, std::string& error)
{
    std::vector<Migration> steps;
    return SchemaOf(modules, steps, error) && store.Open(path, steps, error);
}

bool RunSeedScript(Store& store, const char* sql, std::string& error)
{
    return store.InTransaction([&] { return store.Exec(sql, &error); }, &error);
}

bool SeedDemo(Store& store, const ServiceModules& modules, std::string& error)
{
    for (const auto* m : modules) {
        if (m->seedDemo && !m->seedDemo(store, error)) {
            error = std::string("the ") + m->name + " half's: " + error;
            return false;
        }
    }
    return true;
}

bool FollowNewVersion(Store& store, const ServiceModules& modules, std::int64_t series, std::string& error)
{
    // The halves read the same newest version's figures and write only their own tables: each figure read once.
    const ItemFiguresKept kept;
    for (const auto* m : modules) {
        if (m->followNewVersion && !m->followNewVersion(store, series, error)) {
            error = std::string("the ") + m->name + " half's: " + error;
            return false;
        }
    }
    return true;
}

}  // namespace platform_server
