/*
 * Turns the command line into a discipline, a configuration and a package, binds the package
 * inside a temporary work folder and writes the dump to stdout. Arguments are checked in full
 * before a folder is made. Messages about a failed bind go to stderr, so stdout carries nothing
 * but the dump. The exit code is 0 after a dump and 1 when the work folder, the configuration or
 * the binding fails.
 */
#include <cstdio>
#include <string>

#include "Archiver/FaceZip.h"
#include "AttrAxisDump.h"
#include "ModelDbTestKit/BoundModel.h"
#include "QVIMDB/QVIMDBManager.h"
#include "ServerPaths/ServerPaths.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"

// AttrAxisDump --discipline tj|az|gj|revit [--config DIR] PACKAGE
// Binds the model package as the discipline's preprocessing module does and prints what the
// attribute and axis libraries give for it. Without --config the model database's configuration is
// the pipeline's (ServerPaths' configuration folder), or a fresh one when that has none.
namespace {

const os::ProgramUsage kUsage{
    "AttrAxisDump",
    "usage: AttrAxisDump --discipline tj|az|gj|revit [--config DIR] PACKAGE\n"
    "  prints what the attribute and axis libraries give for the model package, floor by floor\n"};

}  // namespace

int main(int argc, char** argv)
{
    AttrAxisDump::Discipline discipline{};
    bool haveDiscipline = false;
    std::wstring config, package;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last has no value, so it matches neither option branch and ends in the
        // refusal below.
        const bool hasValue = i + 1 < argc;
        if (os::IsHelpRequest(arg)) return kUsage.Help();
        if (arg == "--discipline" && hasValue) {
            // The increment consumes the value, so argv[i] in the message is the refused name, as
            // in "no discipline zj".
            if (!AttrAxisDump::ParseDiscipline(argv[++i], discipline))
                return kUsage.Refuse(std::string("no discipline ") + argv[i]);
            haveDiscipline = true;
        } else if (arg == "--config" && hasValue) {
            config = os::text::FromUtf8(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && package.empty()) {
            package = os::text::FromUtf8(arg);
        } else {
            // Also reached by a second package, since only the first bare argument is taken.
            return kUsage.Refuse(os::WrongArgument(arg, {"--discipline", "--config"}));
        }
    }
    if (!haveDiscipline || package.empty()) return kUsage.Refuse("--discipline and a package are needed");

    const std::wstring work = PACKER_NS::CFaceZip::GetAppTempDir(L"AttrAxisDump");
    if (work.empty()) return 1;
    if (config.empty())
        config = ModelDbTestKit::ToolConfiguration(GetServerPaths()->GetConfigFolder(), work + L"/config");
    if (config.empty()) return 1;
    const std::wstring models = work + L"/models";
    os::CreateDirectory(models);
    // Stays 1 unless the bind succeeds and the dump has been written.
    int rc = 1;
    {
        // The inner block ends the manager's life before the work folder, which holds its models,
        // is deleted.
        const auto manager = ModelDbTestKit::NewManager(config, models);
        QVIMEXPIMP::Interface::IQVIMProjectObject* project = nullptr;
        std::wstring folder;
        const auto product = static_cast<QVIM::EQVIMPruductType>(AttrAxisDump::ProductOf(discipline));
        if (manager->BoundQVIMRWProjectObject(product, package, folder, project, false)) {
            // Dump reads through the project, so it has to finish before Release and
            // ReleaseDBMemory.
            std::fputs(AttrAxisDump::Dump(*manager, *project, discipline).c_str(), stdout);
            project->Release();
            manager->ReleaseDBMemory();
            rc = 0;
        }
    }
    if (rc) std::fprintf(stderr, "AttrAxisDump: the package could not be bound (see log/QVIMDB.log)\n");
    PACKER_NS::CFaceZip::DirectDelDir(work);
    return rc;
}
