#include "MetafileChecksum.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// libcrypto's own MD5 functions, deprecated in OpenSSL 3 for the EVP interface and kept, as CommonKit's
// file digest takes them (docs/ARCHITECTURE-NOTES.md).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

namespace pdf_writer {

namespace {
constexpr size_t kPiece = 1024;
constexpr char kEndOfText = '\x1a';
}  // namespace

struct MetafileChecksum::Digest {
    MD5_CTX md5;
    Digest() { MD5_Init(&md5); }
    void Put(std::string_view bytes) { MD5_Update(&md5, bytes.data(), bytes.size()); }
};

MetafileChecksum::MetafileChecksum() : digest_(new Digest) {}
MetafileChecksum::~MetafileChecksum() { delete digest_; }

void MetafileChecksum::Update(std::string_view piece)
{
    std::string text;
    text.reserve(piece.size() + 1);
    for (char c : piece) {
        if (ended_) break;
        if (pendingCr_) {
            pendingCr_ = false;
            if (c != '\n') text += '\r';
        }
        if (c == kEndOfText) {
            ended_ = true;
        } else if (c == '\r') {
            pendingCr_ = true;
        } else {
            text += c;
        }
    }
    digest_->Put(text);
}

std::string MetafileChecksum::Final()
{
    if (pendingCr_ && !ended_) digest_->Put("\r");
    pendingCr_ = false;
    unsigned char d[MD5_DIGEST_LENGTH];
    MD5_Final(d, &digest_->md5);
    std::string hex;
    for (unsigned char b : d) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02x", b);
        hex += buf;
    }
    return hex;
}

std::string MetafileChecksum::OfFile(const std::string& nativePath)
{
    std::error_code ec;
    // Only a regular file has a content; a named pipe would wait for a writer for ever.
    if (!std::filesystem::is_regular_file(nativePath, ec)) return {};
    std::ifstream in(nativePath, std::ios::binary);
    if (!in.is_open()) return {};
    MetafileChecksum sum;
    char buffer[kPiece];
    while (in) {
        in.read(buffer, sizeof buffer);
        sum.Update(std::string_view(buffer, size_t(in.gcount())));
    }
    if (in.bad()) return {};
    return sum.Final();
}

}  // namespace pdf_writer
