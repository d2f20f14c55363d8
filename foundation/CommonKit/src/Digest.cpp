#include "CommonKit/Digest.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
// The digest functions are deprecated in OpenSSL 3 for the EVP interface, and kept (see GetFileMD5Code).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include "os/Files.h"
#include "os/TextCodec.h"

namespace TKVX_TOOLBOX {
namespace {

constexpr size_t kFileReadChunk = 1024 * 1024;

CString LowerHex(const CryptoPP::byte* digest, size_t size)
{
    std::string hex;
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(hex), false);
    encoder.Put(digest, size);
    encoder.MessageEnd();
    return CString(os::text::FromUtf8(hex));
}

}  // namespace

int Md5EnCode(CString strText, CString& strResult)
{
    const std::string bytes = os::text::ToGbk(strText);
    CryptoPP::Weak::MD5 md5;
    CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    strResult = LowerHex(digest, sizeof digest);
    return strResult.IsEmpty() ? 0 : 1;
}

CString GetFileMD5Code(const char* szPath)
{
    if (!szPath) return kFileMd5OpenError;
    return GetFileMD5Code(CString(os::text::FromGbk(szPath)));
}

CString GetFileMD5Code(const CString& strPath)
{
    std::string none;
    return GetFileMD5Code(strPath, none, 0);
}

namespace {

// The digests made beside a call. Never destroyed: every digest is waited for by its caller, so at the process's
// end the kept threads only wait for work, and joining them there came on the way to a host's exit.
KeptThreads& DigestThreads()
{
    static KeptThreads* const s_threads = new KeptThreads;
    return *s_threads;
}

}  // namespace

FileMd5Ahead::FileMd5Ahead(const CString& path)
    : m_digest(DigestThreads().Run<CString>([path] { return GetFileMD5Code(path); }))
{}

CString FileMd5Ahead::Take()
{
    if (!m_digest.Valid()) return CString();
    const CString digest = m_digest.Get();
    return digest == kFileMd5OpenError ? CString() : digest;
}

CString GetFileMD5Code(const CString& strPath, std::string& head, std::size_t headBytes)
{
    head.clear();
    // The digest is of the file's bytes: read in binary, so CR LF and 0x1A count as they stand.
    const std::filesystem::path path(os::NativePath(strPath));
    std::error_code ec;
    // Only a file has a content to digest; opening a named pipe would wait for a writer for ever.
    if (!std::filesystem::is_regular_file(path, ec)) return kFileMd5OpenError;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return kFileMd5OpenError;
    // libcrypto's MD5, about a tenth faster than the portable one: the block sender digests whole
    // project files before their first block, and every block waits for it. Its own functions rather
    // than the EVP interface, whose first use loads the system's OpenSSL configuration and starts the
    // default provider (5.8 million instructions and some 70 page faults in each process that digests)
    // for the same block code at the same speed.
    MD5_CTX md5;
    MD5_Init(&md5);
    // Read in large pieces: 1 KiB reads through the stream cost a quarter more than the digest itself.
    // The piece is no larger than the file and is not cleared first: most files digested are a few
    // kilobytes, and a cleared 1 MiB piece was a megabyte of stores and up to 256 page faults a call.
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    const size_t piece =
        ec ? kFileReadChunk : static_cast<size_t>(std::clamp<std::uintmax_t>(fileSize, 1, kFileReadChunk));
    const std::unique_ptr<char[]> buffer(new char[piece]);
    while (in) {
        in.read(buffer.get(), static_cast<std::streamsize>(piece));
        const auto got = static_cast<size_t>(in.gcount());
        MD5_Update(&md5, buffer.get(), got);
        if (head.size() < headBytes) head.append(buffer.get(), std::min(got, headBytes - head.size()));
    }
    CryptoPP::byte digest[MD5_DIGEST_LENGTH];
    MD5_Final(digest, &md5);
    if (in.bad()) {
        head.clear();
        return kFileMd5OpenError;
    }
    return LowerHex(digest, sizeof digest);
}

}  // namespace TKVX_TOOLBOX
