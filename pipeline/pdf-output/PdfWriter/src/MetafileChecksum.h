#pragma once

#include <string>
#include <string_view>

namespace pdf_writer {

// MD5 of a file read as text, in pieces: a carriage return before a line feed is dropped (also
// across two pieces) and a 0x1A byte ends the content. The digest an unchanged floor keeps.
class MetafileChecksum {
public:
    MetafileChecksum();
    ~MetafileChecksum();
    void Update(std::string_view piece);
    std::string Final();  // 32 lower-case hexadecimal digits

    // The file's checksum; empty when it cannot be opened.
    static std::string OfFile(const std::string& nativePath);

private:
    struct Digest;
    Digest* digest_;
    bool pendingCr_ = false;
    bool ended_ = false;
};

}  // namespace pdf_writer
