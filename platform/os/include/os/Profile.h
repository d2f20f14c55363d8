#pragma once

#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Private-profile (ini) files with the semantics of the Windows calls the design relies on:
// section and key names match without case; values are trimmed and lose one pair of enclosing
// quotes; a read into a buffer of N characters gives at most N-1 of them; a write creates the file
// and the section; files are GBK text with CR LF line ends; a read-only file is not written.
// Writes lock the file (flock) for the read-modify-write, so writers in several processes do not
// lose each other's keys.
namespace os {

// The design's usual buffer: MAX_PATH characters.
constexpr int kProfileBufferChars = 260;

// The value of `key` in `section`, or `defaultValue` (trailing blanks removed) when the file,
// section or key is missing; cut to bufferChars-1 characters. bufferChars <= 0 gives "".
KVX_API CString GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                                        const CString& file, int bufferChars = kProfileBufferChars);
// The leading decimal number of the value (optional sign), 0 when it has no digits, defaultValue
// when the key is missing.
KVX_API int GetPrivateProfileInt(const CString& section, const CString& key, int defaultValue, const CString& file);
// One read of a file, for a caller that takes several values at once: each value is what the
// calls above would have given at the moment of the read. A missing file reads as empty.
class KVX_API ProfileSnapshot {
public:
    explicit ProfileSnapshot(const CString& file);
    CString GetString(const CString& section, const CString& key, const CString& defaultValue,
                      int bufferChars = kProfileBufferChars) const;
    int GetInt(const CString& section, const CString& key, int defaultValue) const;

private:
    std::string m_bytes;
};
// Names of the sections, and of the keys of one section, in file order.
KVX_API std::vector<CString> GetPrivateProfileSectionNames(const CString& file);
KVX_API std::vector<CString> GetPrivateProfileKeys(const CString& section, const CString& file);

// Writes key=value (replacing the key's first occurrence, else appending it to the section,
// else appending the section). False when the file is read-only or cannot be written.
KVX_API bool WritePrivateProfileString(const CString& section, const CString& key, const CString& value,
                                       const CString& file);
KVX_API bool DeletePrivateProfileKey(const CString& section, const CString& key, const CString& file);
KVX_API bool DeletePrivateProfileSection(const CString& section, const CString& file);

}  // namespace os
