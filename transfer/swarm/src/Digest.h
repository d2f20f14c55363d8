#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/CString.h"

// Digests and encodings of the engine: MD5 in lower-case hex (files are identified, verified and
// locked by it), Base64 for proxy authorisation and stored values, the reply splitter and the
// engine's folder.
class MD5Context {
public:
    MD5Context();
    ~MD5Context();
    MD5Context(const MD5Context&) = delete;
    MD5Context& operator=(const MD5Context&) = delete;
    void Update(const void* data, std::size_t length);
    void Final();
    // Finalises on the first call; later calls give the same text.
    CString HexDigest();

private:
    struct Impl;
    Impl* m_impl;
    unsigned char m_digest[16];
    bool m_finalised = false;
};

CString DigestToHex(const unsigned char digest[16]);
// Digest of the text in the ANSI code page, without a terminator.
CString MD5OfText(const CString& text);
CString MD5OfBuffer(const void* data, std::size_t length);
// Empty when the file cannot be opened.
CString MD5OfFile(const CString& path);
bool VerifyFileMD5(const CString& path, const CString& expected);

// Each character contributes its low 8 bits.
CString Base64Encode(const wchar_t* text, int length);
std::string Base64EncodeBytes(const std::string& bytes);
// Skips CR, LF, 0x01 and 0x02; characters outside the alphabet decode as 0. `out` receives the
// bytes and a terminating zero; the result is the number of bytes produced.
int Base64DecodeBytes(const unsigned char* in, std::vector<unsigned char>& out, int length);
// Decoded bytes up to the first zero, read as ANSI text.
int Base64Decode(const CString& in, CString& out);

void SplitText(CString text, const CString& separator, std::vector<CString>& parts);

// Folder (with trailing slash) of the running program, or of the platform's network service
// library when it is loaded in the process.
CString GetEngineFolder();
// Folder (with trailing slash) of the running executable.
CString GetExeFolder();

// A task id or a file digest names files inside the engine's folders: it may hold no folder
// separator, no "..", no control character and must not be empty.
bool IsSafeFileToken(const CString& token);
