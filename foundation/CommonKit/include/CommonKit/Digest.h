#pragma once

#include <cstddef>
#include <string>

#include "CommonKit/KeptThreads.h"

#include "os/CString.h"
#include "os/Export.h"

// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits.
namespace TKVX_TOOLBOX {

// The text is digested as its bytes in the ANSI code page (GBK), without a terminating zero; the
// form in which passwords leave the client. Returns 1 (a digest is never empty).
KVX_API int Md5EnCode(CString strText, CString& strResult);

// The digest of the file's bytes, or "OpenErr" when the file cannot be opened. The path is
// narrow text in the ANSI code page.
KVX_API CString GetFileMD5Code(const char* szPath);
// The same for a path of any characters (one the ANSI code page cannot spell too).
KVX_API CString GetFileMD5Code(const CString& strPath);
// The same, keeping the file's first `headBytes` bytes (all of a shorter file) in `head` as the digest read
// them: a caller that sends them next reads them once.
KVX_API CString GetFileMD5Code(const CString& strPath, std::string& head, std::size_t headBytes);

// The text callers compare GetFileMD5Code's result with.
inline constexpr const wchar_t* kFileMd5OpenError = L"OpenErr";

// A file's digest made on a kept thread (KeptThreads) while its caller waits for a call it makes first (an
// upload's name query, whose answer the upload then waits for): Take waits for it. Empty where the file could not
// be opened, so the caller hands on nothing and the digest is made where it was before.
class KVX_API FileMd5Ahead {
public:
    explicit FileMd5Ahead(const CString& path);
    CString Take();

private:
    KeptThreads::Pending<CString> m_digest;
};

}  // namespace TKVX_TOOLBOX
