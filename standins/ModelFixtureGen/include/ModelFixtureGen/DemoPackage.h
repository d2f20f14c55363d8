#pragma once

#include <string>

#include "ModelStory/Story.h"

namespace ModelFixtureGen {

// The package archive of a project of the story, as `make fixtures` writes it for its kind, with the
// project's name, GUID and MD5 in its "hash.ini" (the platform server's demo versions are such
// packages). Empty, with `error` set, when it could not be made.
std::string ProjectPackageBytes(const Project& project, std::string& error);

}  // namespace ModelFixtureGen
