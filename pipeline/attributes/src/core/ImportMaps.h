#pragma once

#include <map>
#include <string>

// The component import maps: the catalogue's names for the model's component types and domains.
// Process-wide; each load replaces them for every catalogue, and nothing guards them, so loads and
// lookups come from one thread.
namespace AttrCatalog {

struct ImportMaps {
    std::map<std::string, std::string> components;  // model type name (GBK) -> catalogue name (GBK)
    std::map<int, std::string> bigComponents;
    std::map<int, std::string> domains;
    // GetCompImportName's answers by model type, made on first use from the maps above: a walk
    // asks for every component's.
    std::map<int, std::string> answered;
};

// Reads "QVIMCompImport_{GJ,TJ,AZ}.txt" of discipline 0, 1, 2 from the pipeline's configuration
// folder; any other discipline, or a missing file, leaves the maps empty.
void LoadCompImportMaps(int discipline);
// The catalogue's component name of a model type (GBK); the model's own name when the map lacks
// it, empty when the model knows no name.
std::string GetCompImportName(int componentType);
std::string GetDomainImportName(int domain);
const ImportMaps& CurrentImportMaps();

// The maps' end marker "éEndé" in GBK.
inline constexpr char kImportMapEnd[] =
    "\xA8\xA6"
    "End"
    "\xA8\xA6";

}  // namespace AttrCatalog
