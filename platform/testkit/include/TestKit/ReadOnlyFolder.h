#pragma once

#include <string>

namespace TestKit {

// Makes a folder read-only (mode 0555) for the calling thread until the guard ends. A test running
// as root would write through the mode, so the thread also sets aside the capabilities that
// override file modes; they and the mode come back in the destructor.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string folder_;
    unsigned mode_ = 0;
    bool dropped_ = false;
    unsigned effective_[2] = {0, 0};
};

}  // namespace TestKit
