// ItemVaultGen: writes the demo item libraries and the installed library tree.
//
//   ItemVaultGen --tree ROOT          the installed library tree below ROOT
//   ItemVaultGen --library KIND FILE  one demo library (KIND bill, quota or material)
#include <cstdio>
#include <cstring>
#include <string>

#include "ItemVaultGen/InstalledTree.h"
#include "os/ToolOptions.h"

namespace {
const os::ProgramUsage kUsage{"ItemVaultGen",
                              "usage: ItemVaultGen --tree ROOT | --library bill|quota|material FILE\n"
                              "  --tree writes the installed library tree below ROOT, --library one demo library\n"};
}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    if (argc == 3 && std::strcmp(argv[1], "--tree") == 0) {
        if (ItemVaultGen::WriteInstalledTree(argv[2], error)) return 0;
    } else if (argc == 4 && std::strcmp(argv[1], "--library") == 0) {
        const std::string kind = argv[2];
        const ItemVault::LibraryContent content = kind == "bill"       ? ItemVaultGen::BillLibrary()
                                                  : kind == "quota"    ? ItemVaultGen::QuotaLibrary()
                                                  : kind == "material" ? ItemVaultGen::MaterialLibrary()
                                                                       : ItemVault::LibraryContent{};
        if (kind != "bill" && kind != "quota" && kind != "material") return kUsage.Refuse("no library kind " + kind);
        if (ItemVault::WriteLibrary(argv[3], content, error)) return 0;
    } else {
        const std::string first = argc < 2 ? "" : argv[1];
        if (first == "--tree") return kUsage.Refuse("--tree takes one folder, ROOT");
        if (first == "--library") return kUsage.Refuse("--library takes a kind and a FILE");
        return kUsage.Refuse(first.empty() ? "--tree or --library is needed" : os::WrongArgument(first));
    }
    std::fprintf(stderr, "ItemVaultGen: %s\n", error.c_str());
    return 1;
}
