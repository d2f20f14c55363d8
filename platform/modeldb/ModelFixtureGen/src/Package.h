#pragma once

#include <string>

#include "Story.h"

namespace ModelFixtureGen {

// Writes the project's package under `out`/<code>/: the unpacked tree ("tree/"), the package
// archive (<code>.kvx, or <code>.qvzj for a cost project) and "manifest.json". False with `error`
// set when something could not be written.
bool WriteProjectPackage(const Project& project, const Options& options, const std::string& out, std::string& error);

// The database manager's configuration and the import maps, in `folder`.
bool WriteConfigurationFiles(const std::string& folder, std::string& error);

}  // namespace ModelFixtureGen
