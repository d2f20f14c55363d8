#pragma once

// The seeded stores this build of the server's tests share (the README, "The seeded database"): the folder beside
// the program folder that keeps them, and the key of the build they were seeded by. Private to the test kit.

#include <string>

namespace ServerTestKit {

// The PlatformServer program of the program folder.
std::string ProgramPath();
// build/kvx/PlatformServerSeed.
std::string SeedFolder();
// What the demo seed depends on, hashed; empty when the program is missing.
std::string SeedKey();

// The PostgreSQL data folder saved once its demo database was seeded by this build, empty when there is none.
std::string SavedPostgresqlData();
// A new name to copy a data folder to before it is kept (KeepSavedPostgresqlData), empty when none can be had.
std::string SavedPostgresqlDataBeingMade();
// Puts the copy in place when `copied` (a second program that put one first wins), else removes it; and removes
// the data folders of earlier builds.
void KeepSavedPostgresqlData(const std::string& making, bool copied);

}  // namespace ServerTestKit
