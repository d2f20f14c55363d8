#include "MetafileChecksum.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

namespace pdf_writer {

namespace {
constexpr size_t kPiece = 1024;
constexpr char kEndOfText = '\x1a';
}  // namespace

struct MetafileChecksum::Digest {
    CryptoPP::Weak::MD5 md5;
    void Put(std::string_view bytes)
    {
        md5.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    }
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
    CryptoPP::byte d[CryptoPP::Weak::MD5::DIGESTSIZE];
    digest_->md5.Final(d);
    std::string hex;
    for (CryptoPP::byte b : d) {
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
