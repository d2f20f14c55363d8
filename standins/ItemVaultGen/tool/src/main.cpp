// ItemVaultGen: writes the demo item libraries and the installed library tree.
//
//   ItemVaultGen --tree ROOT          the installed library tree below ROOT
//   ItemVaultGen --library KIND FILE  one demo library (KIND bill, quota or material)
#include <cstdio>
#include <cstring>
#include <string>

#include "ItemVaultGen/InstalledTree.h"

int main(int argc, char** argv)
{
    std::string error;
    if (argc == 3 && std::strcmp(argv[1], "--tree") == 0) {
        if (ItemVaultGen::WriteInstalledTree(argv[2], error)) return 0;
    } else if (argc == 4 && std::strcmp(argv[1], "--library") == 0) {
        const std::string kind = argv[2];
        const ItemVault::LibraryContent content = kind == "bill"       ? ItemVaultGen::BillLibrary()
                                                  : kind == "quota"    ? ItemVaultGen::QuotaLibrary()
                                                  : kind == "material" ? ItemVaultGen::MaterialLibrary()
                                                                       : ItemVault::LibraryContent{};
        if (kind != "bill" && kind != "quota" && kind != "material") error = "unknown kind " + kind;
        else if (ItemVault::WriteLibrary(argv[3], content, error)) return 0;
    } else {
        std::fprintf(stderr, "usage: ItemVaultGen --tree ROOT | --library bill|quota|material FILE\n");
        return 2;
    }
    std::fprintf(stderr, "ItemVaultGen: %s\n", error.c_str());
    return 1;
}
