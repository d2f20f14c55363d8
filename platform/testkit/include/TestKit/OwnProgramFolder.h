#pragma once

#include <string>

namespace TestKit {

// Runs the calling test program from a program folder of its own, so what its tests write where the
// product keeps its settings and its run files (the program folder's config/, its log and temporary
// folders, the launcher folder's shconfig/, the data folder two levels up) never reaches the build's
// program folder, and no other test program running at the same time sees it. A test program whose
// tests write there says so once, at namespace scope in one of its sources:
//
//   [[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();
//
// Before main the process makes <TMPDIR>/kvx-own-XXXXXX/ (beside the build's program folder when the
// temporary folder is on another file system), an installation laid out as the build's: kvx/bin/,
// the program folder, holds every file of the build's as a hard link, its settings folders (config/)
// as copies and no run folders (log/, temp/, ...); shell/ is the launcher folder the same way
// (shconfig/ copied); data/ is empty. It starts the program's link there with the same arguments (in
// the matching place of that folder when started in the build's, as ctest starts it) and waits: when
// that ends, the folder is removed and the process ends as it did. In the program started there (its
// program folder is not the build's) the call returns true at once, and so it does for a listing of
// the tests (--gtest_list_tests), which runs none. Where the folder cannot be made, the process ends
// with a message and exit status 1.
bool RunFromOwnProgramFolder();

// Puts back the build's file at `path`, a file of the program's own installation (below the folder
// two levels above its program folder): the build's bytes copied over what a test wrote there, or
// the file removed where the build has none. So a test leaves a shipped settings file as it found it
// for the tests after it in the same process. False when the copy failed or `path` lies elsewhere.
bool PutBackAsBuilt(const std::string& path);

// PutBackAsBuilt when it goes, whatever the test's end.
//
//   const TestKit::AsBuiltAfter list(configDir + "UIAddin.ini");
class AsBuiltAfter {
public:
    explicit AsBuiltAfter(std::string path) : path_(std::move(path)) {}
    ~AsBuiltAfter() { PutBackAsBuilt(path_); }
    AsBuiltAfter(const AsBuiltAfter&) = delete;
    AsBuiltAfter& operator=(const AsBuiltAfter&) = delete;

private:
    std::string path_;
};

}  // namespace TestKit
