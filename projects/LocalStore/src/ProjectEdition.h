#pragma once

#include "os/CString.h"

namespace LOCAL_STORE {

// The edition of a civil-works project ("土建预算") from the files of its folder: 1 the bill edition,
// 2 the other edition, 0 when it cannot be told. `projectFile` is the local project file; its
// folder is the path up to its last '/' (the one before a trailing '/'). Projects of a version
// below 23.0.0 keep the edition in "tavrelproj.zemv", newer ones in "project.ld". Shows nothing and
// changes nothing in the folder; a database error is logged to "local.log".
int GetCivilProjEdition(const CString& projectFile);

}  // namespace LOCAL_STORE
