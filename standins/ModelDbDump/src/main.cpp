#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Archiver/FaceZip.h"
#include "ModelDbTestKit/BoundModel.h"
#include "ModelDump.h"
#include "QVIMDB/QVIMDBManager.h"
#include "ServerPaths/ServerPaths.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"

// ModelDbDump [--product gj|tj|az|revit] [--rows N] [--config DIR] PACKAGE
// Prints the model as the database manager's callers see it. Without --config the pipeline's
// configuration folder (ServerPaths) is used, or a fresh configuration when that has none.
namespace {

const os::ProgramUsage kUsage{
    "ModelDbDump",
    "usage: ModelDbDump [--product gj|tj|az|revit] [--rows N] [--config DIR] PACKAGE\n"
    "  prints the model of the package as the model database's callers see it (every product unless named)\n"};

// The last line the library logged past `from` (without its time stamp), in UTF-8.
std::string BindFailure(const CString& log, size_t from)
{
    std::string bytes;
    if (!os::ReadFile(log, bytes) || bytes.size() <= from) return "no reason was logged";
    std::wstring text = os::text::FromGbk(std::string_view(bytes).substr(from));
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    const size_t lineStart = text.find_last_of(L'\n');
    std::wstring line = lineStart == std::wstring::npos ? text : text.substr(lineStart + 1);
    if (!line.empty() && line.front() == L'[') {
        const size_t stamp = line.find(L']');
        if (stamp != std::wstring::npos) line.erase(0, stamp + 1);
    }
    return line.empty() ? "no reason was logged" : os::text::ToUtf8(line);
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
        const bool hasValue = i + 1 < argc;
        if (os::IsHelpRequest(arg)) return kUsage.Help();
        if (arg == "--product" && hasValue) {
            const std::string p = argv[++i];
            const char* const names[] = {"gj", "tj", "az", "revit"};
            products.clear();
            for (int n = 0; n < 4; ++n)
                if (p == names[n]) products = {n};
            if (products.empty()) return kUsage.Refuse("no product " + p);
        } else if (arg == "--rows" && hasValue) {
            rows = std::atoi(argv[++i]);
        } else if (arg == "--config" && hasValue) {
            config = os::text::FromUtf8(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && package.empty()) {
            package = os::text::FromUtf8(arg);
        } else {
            return kUsage.Refuse(os::WrongArgument(arg, {"--product", "--rows", "--config"}));
        }
    }
    if (package.empty()) return kUsage.Refuse("no package named");

    const std::wstring work = PACKER_NS::CFaceZip::GetAppTempDir(L"ModelDbDump");
    if (work.empty()) return 1;
    if (config.empty())
        config = ModelDbTestKit::ToolConfiguration(GetServerPaths()->GetConfigFolder(), work + L"/config");
    if (config.empty()) return 1;
    const std::wstring models = work + L"/models";
    os::CreateDirectory(models);
    // What the library logs while binding is the reason told when it fails.
    const CString log = os::GetLogFolder() + L"QVIMDB.log";
    std::string logBefore;
    os::ReadFile(log, logBefore);
    int rc = 1;
    {
        const auto manager = ModelDbTestKit::NewManager(config, models);
        for (int product : products) {
            QVIMEXPIMP::Interface::IQVIMProjectObject* project = nullptr;
            std::wstring folder;
            if (!manager->BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(product), package, folder,
                                                   project, false))
                continue;
            std::printf("product %d\n%s", product, ModelDbDump::DumpModel(*project, rows).c_str());
            project->Release();
            manager->ReleaseDBMemory();
            rc = 0;
            break;
        }
    }
    if (rc)
        std::fprintf(stderr, "ModelDbDump: the package could not be bound: %s\n",
                     BindFailure(log, logBefore.size()).c_str());
    PACKER_NS::CFaceZip::DirectDelDir(work);
    return rc;
}
