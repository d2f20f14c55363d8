#pragma once

#include <map>
#include <string>

#include "ModelStory/Story.h"

namespace ModelFixtureGen {

// The package archive of a project of the story, as `make fixtures` writes it for its kind, with the
// project's name, GUID and MD5 in its "hash.ini" (the platform server's demo versions are such
// packages). Empty, with `error` set, when it could not be made.
std::string ProjectPackageBytes(const Project& project, std::string& error);

// The bill items of the story's civil-works package, each with its quantity over all floors and regions
// as the package's calculation results give it (its manifest's "results"): the bills a demo civil-works
// project holds once a version of its package is processed. Empty, with `error` set, when the package
// could not be made.
std::map<std::string, double> StoryBillQuantities(std::string& error);

}  // namespace ModelFixtureGen
