#pragma once

#include <string>

namespace TestKit {

// A fresh folder in the temporary folder (<TMPDIR or /tmp>/<prefix>-XXXXXX/) for one test, removed
// with everything in it by the destructor; read-only entries inside do not keep it.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Ok() const { return !path_.empty(); }
    // The folder with a trailing '/' (UTF-8); empty when it could not be made.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The temporary folder (TMPDIR) of the processes a test starts while the object lives: a fresh folder
// in the temporary folder, removed with what they left in it when the object goes. For a child that
// ends without running its destructors (a death test's, ExpectPassesInAProcessOfItsOwn's): its
// fixture's temporary folders would stay behind.
class ChildTempFolder {
public:
    ChildTempFolder();
    ~ChildTempFolder();
    ChildTempFolder(const ChildTempFolder&) = delete;
    ChildTempFolder& operator=(const ChildTempFolder&) = delete;

private:
    TempFolder folder_;
    std::string previous_;
    bool had_ = false;
};

// One folder for the files of a test program's tests, made on first use in the temporary folder and
// removed with everything in it when the program ends: where a test would write files of fixed names
// into testing::TempDir() and leave them there. Not for a program whose death tests fork without a
// new start (the child's end would remove the parent's folder).
const std::string& ProgramTempFolder();

}  // namespace TestKit
