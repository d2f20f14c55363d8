#pragma once

#include <unistd.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace TestKit {

// Keeps a shared file of the build's folders as a test found it: its content (or its absence) is
// taken at construction and put back at destruction, whatever the test wrote or deleted meanwhile.
//
//   TestKit::KeptFile ini(configDir + "UIAddin.ini");
class KeptFile {
public:
    explicit KeptFile(std::string path) : path_(std::move(path))
    {
        std::ifstream in(path_, std::ios::binary);
        existed_ = static_cast<bool>(in);
        if (existed_) content_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~KeptFile()
    {
        if (!existed_) {
            ::unlink(path_.c_str());
            return;
        }
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << content_;
    }
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

private:
    std::string path_;
    bool existed_ = false;
    std::string content_;
};

}  // namespace TestKit
