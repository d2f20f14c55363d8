#pragma once

#include <string>

#include "ModelStory/Story.h"

namespace ModelFixtureGen {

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
