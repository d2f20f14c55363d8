#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "ModelStory/Story.h"
#include "TestKit/ZipWriter.h"

namespace ModelFixtureGen {

// The whole-floor region's name in the model extension database.
inline constexpr const wchar_t* kWholeFloorRegion = L"A23B3DBE-722B-468e-A060-3F3AC46FD568";

// One plan region of "BIMExtend.mdb" with the handles it holds. Civil works: the construction
// sections, floors by name; installation: one region a floor, the last floor's the whole-floor
// region, floors by code and handles without the "*" some carry.
struct PlanRegionRow {
    std::wstring id, name, floor;
    std::vector<std::wstring> handles;
};
std::vector<PlanRegionRow> PlanRegions(const ModelDbTestKit::Model& model, Kind kind);

// The bill item indexes of an installation model's result rows, in order, each with the size its
// features name ("qd.xml" and "qvazAttData.xml").
std::vector<std::pair<std::wstring, std::wstring>> InstallBillFeatures(const ModelDbTestKit::Model& model);

// What the preprocessing, blocking and common stages should find in an installation package,
// worked out from its model by the rules they follow (the manifest's "results").
Json::Value InstallationResults(const ModelDbTestKit::Model& model, const Options& options);

// The project's "hash.ini" (GBK): creation time, GUID, MD5, version and product.
std::string HashIni(const Project& project);
// The members of a rebar project's ".xkb" file (an archive holding its own "hash.ini").
std::vector<TestKit::ZipEntry> RebarProjectFileEntries(const Project& project);

// Writes the project's package under `out`/<code>/: the unpacked tree ("tree/"), the package
// archive (<code>.kvx, or <code>.qvzj for a cost project) and "manifest.json". False with `error`
// set when something could not be written.
bool WriteProjectPackage(const Project& project, const Options& options, const std::string& out, std::string& error);

// Where a program folder holds the configuration: the pipeline's configuration folder (the
// database manager's files and the import maps, read through ServerPaths) and the definitions
// folder (the attribute definitions, read beside the running program).
inline constexpr const char* kServerConfigFolder = "server/config";
inline constexpr const char* kDefinitionFolder = "config";

// The configuration as it is installed under the program folder `programFolder`.
bool WriteConfigurationFiles(const std::string& programFolder, std::string& error);

}  // namespace ModelFixtureGen
