#pragma once

#include <string_view>
#include <vector>

#include "UploadRecords.h"
#include "os/CString.h"

// The header of an output cost file (".tozj"): five length-prefixed entries in its first 2048 bytes.
struct AnalyzeToZjFileHeader {
    CString version;
    CString Guid;
    CString Md5;
    CString createtime;  // "-" and ":" become blanks
    CString Description;
};

// False when an entry breaks the header's limits (a length byte above 127, a description over 511
// bytes, an entry past the header's end). A misnamed entry leaves its field empty.
bool ParseToZjHeader(std::string_view header, AnalyzeToZjFileHeader& out);

// "hash.ini" of a package: the five Eigenvalue values and the output cost files' paths.
class CHashFileReader {
public:
    void SetPath(const CString& path) { m_path = path; }
    // True when the creation time, GUID and MD5 are there; otherwise shows why and answers false.
    bool Read();
    const CString& GetGUID() const { return m_guid; }
    const CString& GetMD5() const { return m_md5; }
    const CString& GetCreateTime() const { return m_createTime; }
    const CString& GetVersion() const { return m_version; }
    const CString& GetKind() const { return m_kind; }
    const std::vector<CString>& GetToZjPaths() const { return m_paths; }

private:
    CString m_path, m_createTime, m_guid, m_md5, m_version, m_kind;
    std::vector<CString> m_paths;
};

// Reads a chosen file's project identity into fields Kind to Description of the caller's record.
class CULProjInfoOper {
public:
    bool ReadToZjFile(const CString& path, StULFileInfo& info);
    bool ReadCostPackage(const CString& path, StULFileInfo& info);
    bool ReadQuantityPackage(const CString& path, StULFileInfo& info);
    // The package's unpacking folder: the archiver's "NORQUpload" folder and the base name.
    static CString TempFolderOf(const CString& packagePath);

private:
    bool ReadQuantity(const CString& folder);
    void CopyTo(StULFileInfo& info) const;
    CString m_packagePath, m_kind, m_guid, m_md5, m_createTime, m_version;
};

namespace upload {
// The text after the last '.', and the title between the last separator and the last '.'.
CString ExtensionOf(const CString& path);
CString TitleOf(const CString& path);
}  // namespace upload
