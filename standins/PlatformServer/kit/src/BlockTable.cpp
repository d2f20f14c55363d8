#include "PlatformServer/BlockTable.h"
#include "PlatformServer/PasswordHash.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

#include <fstream>
#include <vector>

namespace platform_server {

namespace {

std::string Hex(CryptoPP::Weak::MD5& md5)
{
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.Final(digest);
    return PasswordHash::Hex(digest, sizeof digest);
}

}  // namespace

bool BuildBlockTable(const std::filesystem::path& file, std::int64_t blockSize, std::string& xml, std::string* fileMd5)
{
    if (blockSize <= 0) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    CryptoPP::Weak::MD5 whole;
    std::vector<char> block(static_cast<std::size_t>(blockSize));
    std::string items;
    std::int64_t size = 0;
    for (int id = 1;; ++id) {
        in.read(block.data(), blockSize);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        CryptoPP::Weak::MD5 part;
        part.Update(reinterpret_cast<const CryptoPP::byte*>(block.data()), static_cast<std::size_t>(got));
        whole.Update(reinterpret_cast<const CryptoPP::byte*>(block.data()), static_cast<std::size_t>(got));
        size += got;
        items += "<BlockItem><BlockId>" + std::to_string(id) + "</BlockId><BlockMD5>" + Hex(part) +
                 "</BlockMD5></BlockItem>";
        if (got < blockSize) break;
    }
    if (in.bad()) return false;
    const std::string md5 = Hex(whole);
    if (fileMd5) *fileMd5 = md5;
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QVFileBlockInfo FileMD5=\"" + md5 + "\" BlockSize=\"" +
          std::to_string(blockSize) + "\" FileSize=\"" + std::to_string(size) + "\">" + items + "</QVFileBlockInfo>";
    return true;
}

}  // namespace platform_server
