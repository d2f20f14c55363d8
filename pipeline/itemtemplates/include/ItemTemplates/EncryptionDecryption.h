#pragma once

#include <ctime>
#include <functional>

#include "os/CString.h"
#include "os/Export.h"

// Encrypted template files: a version-1 header that says how the content was enciphered and lets a
// reader check the key, then the content block by block. The format hides templates from casual
// reading; with the fixed keys inside the library it protects nothing against a determined reader.
namespace EncryptionDecryption {

// nMode
constexpr int MODE_UNKNOWN = 0;
constexpr int MODE_SELF_DRY = 1;  // the key travels in the header
constexpr int MODE_USER_PRI = 2;  // the caller's password
constexpr int MODE_FOLL_PRJ = 3;  // derived from the project's GUID and the header's time text
// nType
constexpr int TYPE_UNKNOWN = 0;
constexpr int TYPE_DES = 1;
constexpr int TYPE_3DES = 2;
constexpr int TYPE_AES = 3;

// Zero-fill before setting. Key lengths above 32 do not fit.
struct tagEncryptInfo {
    int nMode;
    int nType;
    int nKeyLen1;
    char szKey1[33];
    int nKeyLen2;
    char szKey2[33];
};

// Where the project's GUID is read from when the caller hands its own settings in.
class IProjectConfig {
public:
    virtual ~IProjectConfig() = default;
    virtual void GetValue(CString& value, const CString& section, const CString& key, const CString& defaultValue) = 0;
};

class IEncryptionDecryption {
public:
    virtual ~IEncryptionDecryption() = default;
    virtual void SetConfigInterface(IProjectConfig* reader) = 0;
    virtual void SetProjectPath(const CString& projectFolder) = 0;
    virtual void SetProjectGUID(const CString& guid) = 0;
    virtual bool GetEncryptInfo(const CString& path, tagEncryptInfo& info, CString& error) = 0;
    virtual bool EncryptTextToFile(const wchar_t* text, int byteCount, const tagEncryptInfo& info,
                                   const CString& outPath, CString& error) = 0;
    virtual bool EncryptFile(const CString& source, const tagEncryptInfo& info, const CString& target, CString& error,
                             bool deleteSource) = 0;
    // `text` is new[]-allocated; the caller deletes it as an array.
    virtual bool DecryptFileToText(const CString& path, const tagEncryptInfo& info, wchar_t*& text, int& byteLength,
                                   CString& error) = 0;
    virtual bool DecryptFile(const CString& source, const tagEncryptInfo& info, const CString& target, CString& error,
                             bool deleteSource) = 0;
    virtual bool DecryptLegacyFile(const CString& path, wchar_t*& text, int& byteLength, CString& error) = 0;
};

// The clock the headers take their time text from (local time). Tests and fixture generators fix
// it so that their files come out byte for byte alike; an empty function restores the real clock.
KVX_API void SetHeadClock(std::function<std::time_t()> clock);

}  // namespace EncryptionDecryption

class KVX_API CEncryptionFactory {
public:
    CEncryptionFactory() = default;
    ~CEncryptionFactory() = default;
    CEncryptionFactory& operator=(const CEncryptionFactory&) = default;
    // A new object with no GUID source; the caller deletes it. Null when no memory is left.
    static EncryptionDecryption::IEncryptionDecryption* CreateInterfacePtr();
};
