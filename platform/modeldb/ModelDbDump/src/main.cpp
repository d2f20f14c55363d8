/*
 * Binds a model package through the database manager and prints its dump to standard output. The
 * product types are tried in turn, and the first that binds is dumped and ends the search.
 * Unpacked models, and a fresh configuration if one is needed, live in a temporary folder that is
 * deleted at the end. The exit code is 0 after a dump, 1 when nothing could be set up or bound,
 * and 2 for a wrong command line.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Archiver/FaceZip.h"
#include "ModelDbTestKit/BoundModel.h"
#include "ModelDump.h"
#include "QVIMDB/QVIMDBManager.h"
#include "ServerPaths/ServerPaths.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// ModelDbDump [--product gj|tj|az|revit] [--rows N] [--config DIR] PACKAGE
// Prints the model as the database manager's callers see it. Without --config the pipeline's
// configuration folder (ServerPaths) is used, or a fresh configuration when that has none.
namespace {

int Usage()
{
    std::fprintf(stderr, "usage: ModelDbDump [--product gj|tj|az|revit] [--rows N] [--config DIR] PACKAGE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> products = {0, 1, 2, 3};
    int rows = -1;
    std::wstring config;
    std::wstring package;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last has no value; it then matches no branch and ends in the usage text,
        // as does a second package.
        const bool hasValue = i + 1 < argc;
        if (arg == "--product" && hasValue) {
            const std::string p = argv[++i];
            const char* const names[] = {"gj", "tj", "az", "revit"};
            products.clear();
            for (int n = 0; n < 4; ++n)
                if (p == names[n]) products = {n};
            if (products.empty()) return Usage();
        } else if (arg == "--rows" && hasValue) {
            rows = std::atoi(argv[++i]);
        } else if (arg == "--config" && hasValue) {
            config = os::text::FromUtf8(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && package.empty()) {
            package = os::text::FromUtf8(arg);
        } else {
            return Usage();
        }
    }
    if (package.empty()) return Usage();

    const std::wstring work = PACKER_NS::CFaceZip::GetAppTempDir(L"ModelDbDump");
    if (work.empty()) return 1;
    // A folder given with --config is taken as it is; only the default is checked for the template
    // database.
    if (config.empty()) config = ModelDbTestKit::ToolConfiguration(GetServerPaths()->GetConfigFolder(), work + L"/config");
    if (config.empty()) return 1;
    const std::wstring models = work + L"/models";
    os::CreateDirectory(models);
    // Stays 1 unless a product binds.
    int rc = 1;
    {
        const auto manager = ModelDbTestKit::NewManager(config, models);
        for (int product : products) {
            QVIMEXPIMP::Interface::IQVIMProjectObject* project = nullptr;
            std::wstring folder;
            if (!manager->BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(product), package, folder, project,
                                                  false))
                continue;
            std::printf("product %d\n%s", product, ModelDbDump::DumpModel(*project, rows).c_str());
            // The project came from this manager, so it is released while the manager still
            // exists, and only after the dump has read it.
            project->Release();
            manager->ReleaseDBMemory();
            rc = 0;
            break;
        }
    }
    if (rc) std::fprintf(stderr, "ModelDbDump: the package could not be bound (see log/QVIMDB.log)\n");
    PACKER_NS::CFaceZip::DirectDelDir(work);
    return rc;
}
