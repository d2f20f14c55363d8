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

}  // namespace TestKit
