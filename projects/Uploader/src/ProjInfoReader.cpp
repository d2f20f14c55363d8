/*
 * Reads the identity of a chosen upload file (kind, GUID, MD5, creation time and version) into the
 * caller's record. An output cost file is parsed from its own binary header, while a package is
 * unpacked into a temporary folder and read from a hash.ini there. The reads fill the object's
 * members first and copy them to the record at the end, so a failed read leaves the record as it
 * was. A PackageSession spans each package read and clears up on every return.
 */
#include "ProjInfoReader.h"

#include <algorithm>
#include <memory>

#include "Archiver/FaceZip.h"
#include "CommonKit/Digest.h"
#include "UploaderEnv.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/MainWindow.h"
#include "uikit/Popup.h"
#include "uikit/Window.h"

namespace {

constexpr size_t kHeaderBytes = 2048;
constexpr size_t kMaxValueBytes = 511;
const wchar_t* const kReading = L"正在读取工程信息...";

// ReverseFind gives -1 for a missing character, so the larger index is the last separator of
// either kind, or -1 when there is none.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\')); }

// The progress window and the unpacking folder for one package read; both go when it ends, and the
// program's main window comes to the front again (unless the read asked it not to).
class PackageSession {
public:
    explicit PackageSession(const CString& folder) : m_folder(folder)
    {
        uikit::ShowProgressBar(kReading, 0);
        // Files left from an earlier read would mix with the new ones, and a stale hash.ini could
        // be taken for this package's.
        if (os::PathExists(m_folder)) PACKER_NS::CFaceZip::DirectDelDir(m_folder, true);
    }
    ~PackageSession()
    {
        PACKER_NS::CFaceZip::DirectDelDir(m_folder, true);
        uikit::CloseProgressBar();
        if (uikit::Window* main = uikit::GetMainWindow(); main && m_raiseMain) main->ShowAndActivate();
    }
    void KeepMainWindowBehind() { m_raiseMain = false; }

private:
    CString m_folder;
    bool m_raiseMain = true;
};

// A file (not a folder) of the folder whose lower-case name ends in the extension, met after the
// name's first character; the first in listing order.
CString FindByExtension(const CString& folder, const CString& ext)
{
    for (const auto& entry : os::FindFiles(folder + L"/*")) {
        if (entry.isDirectory) continue;
        CString name = entry.name;
        name.MakeLower();
        // Starting at 1 rejects a file named just ".wkp". The Right test then rejects "a.wkp.bak",
        // where the extension sits in the middle.
        const int at = name.Find(ext.GetString(), 1);
        if (at > 0 && name.GetLength() >= ext.GetLength() && name.Right(ext.GetLength()) == ext) return entry.name;
    }
    return CString();
}

CString FirstSubfolder(const CString& folder)
{
    for (const auto& entry : os::FindFiles(folder + L"/*"))
        if (entry.isDirectory) return entry.name;
    return CString();
}

}  // namespace

namespace upload {

CString ExtensionOf(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    return dot < 0 ? CString() : path.Mid(dot + 1);
}

CString TitleOf(const CString& path)
{
    const int sep = LastSeparator(path);
    const int dot = path.ReverseFind(L'.');
    // A dot counts only after the last separator: "d.1/ab.wkp" and "d.1/ab" both give "ab".
    CString title = dot > sep ? path.Mid(sep + 1, dot - sep - 1) : path.Mid(sep + 1);
    title.Trim();
    return title;
}

}  // namespace upload

bool ParseToZjHeader(std::string_view header, AnalyzeToZjFileHeader& out)
{
    // Nothing of an earlier parse survives. On false, the entries before the bad one may already
    // be filled, so the result is usable only on true.
    out = AnalyzeToZjFileHeader{};
    // After this cut, the bounds tests against header.size() also enforce the 2048-byte limit.
    header = header.substr(0, std::min(header.size(), kHeaderBytes));
    static const char* const kNames[] = {"version", "Guid", "Md5", "createtime", "Description"};
    CString* const fields[] = {&out.version, &out.Guid, &out.Md5, &out.createtime, &out.Description};
    size_t pos = 0;
    // Plain char may be signed; without the cast a byte of 200 could turn into a huge size_t and
    // upset the length tests.
    auto byteAt = [&](size_t at) { return static_cast<unsigned char>(header[at]); };
    for (int i = 0; i < 5; ++i) {
        if (pos >= header.size()) return false;
        const size_t nameLen = byteAt(pos++);
        if (nameLen > 127 || pos + nameLen > header.size()) return false;
        const std::string_view name = header.substr(pos, nameLen);
        pos += nameLen;
        size_t valueLen = 0;
        if (i == 4) {
            if (pos + 4 > header.size()) return false;
            // The description's length takes four bytes, lowest first: 2C 01 00 00 is 300, and 00
            // 02 00 00 is 512, one too many. The cast keeps the top byte's shift out of signed
            // int.
            valueLen =
                byteAt(pos) | byteAt(pos + 1) << 8 | byteAt(pos + 2) << 16 | static_cast<size_t>(byteAt(pos + 3)) << 24;
            pos += 4;
            if (valueLen > kMaxValueBytes) return false;
        } else {
            if (pos >= header.size()) return false;
            valueLen = byteAt(pos++);
            if (valueLen > 127) return false;
        }
        if (pos + valueLen > header.size()) return false;
        // A misnamed entry is not stored, but pos still moves past its value, so the entries after
        // it stay aligned.
        if (name == kNames[i]) *fields[i] = CString(os::text::FromGbk(header.substr(pos, valueLen)));
        pos += valueLen;
    }
    out.createtime.Replace(L"-", L" ");
    out.createtime.Replace(L":", L" ");
    return true;
}

bool CHashFileReader::Read()
{
    // A package that unpacked without its hash.ini ends here, which is why the message speaks of
    // an old project version.
    if (!os::PathExists(m_path) || os::IsDirectory(m_path)) {
        upload::Warn(L"不支持旧版本工程，请升级!");
        return false;
    }
    const os::ProfileSnapshot ini(m_path);
    m_createTime = ini.GetString(L"Eigenvalue", L"Create Project's Time", L"");
    m_guid = ini.GetString(L"Eigenvalue", L"GUID", L"");
    m_md5 = ini.GetString(L"Eigenvalue", L"MD5Value", L"");
    m_version = ini.GetString(L"Eigenvalue", L"Version", L"");
    m_kind = ini.GetString(L"Eigenvalue", L"PRODUCT", L"");
    m_paths.clear();
    const int count = ini.GetInt(L"ToZjFilePathCount", L"COUNT", 0);
    // Keys count from 1 and gaps are dropped: COUNT 3 with an empty path2 leaves path1 and path3
    // at indexes 0 and 1.
    for (int i = 1; i <= count; ++i) {
        const CString value = ini.GetString(L"ToZjFilePathCount", CString::Formatted(L"path%d", i), L"");
        if (!value.IsEmpty()) m_paths.push_back(value);
    }
    // Version and kind may be missing, since callers can set these two from elsewhere.
    if (m_createTime.IsEmpty() || m_guid.IsEmpty() || m_md5.IsEmpty()) {
        upload::Warn(L"上传信息错误!");
        return false;
    }
    return true;
}

CString CULProjInfoOper::TempFolderOf(const CString& packagePath)
{
    const int sep = LastSeparator(packagePath);
    const int dot = packagePath.ReverseFind(L'.');
    CString base = dot > sep ? packagePath.Mid(sep + 1, dot - sep - 1) : packagePath.Mid(sep + 1);
    base.TrimRight(L' ');
    // Packages with the same base name in different folders share this folder, so their reads must
    // not overlap.
    return PACKER_NS::CFaceZip::GetAppTempDir(L"NORQUpload") + L"/" + base;
}

void CULProjInfoOper::CopyTo(StULFileInfo& info) const
{
    info.Kind = m_kind;
    info.GUID = m_guid;
    info.MD5 = m_md5;
    info.CreateTime = m_createTime;
    info.Version = m_version;
}

bool CULProjInfoOper::ReadToZjFile(const CString& path, StULFileInfo& info)
{
    m_packagePath = path;
    // Serves as a test that the file opens; the digest is dropped, and the MD5 reported is the one
    // stored in the header.
    if (TKVX_TOOLBOX::GetFileMD5Code(path) == TKVX_TOOLBOX::kFileMd5OpenError) return false;
    std::string bytes;
    if (!os::ReadFile(path, bytes)) return false;
    AnalyzeToZjFileHeader header;
    if (!ParseToZjHeader(bytes, header)) return false;
    m_kind = L"tozj";
    m_guid = header.Guid;
    m_md5 = header.Md5;
    m_createTime = header.createtime;
    m_version = header.version;
    CopyTo(info);
    info.Description = header.Description;
    return true;
}

bool CULProjInfoOper::ReadCostPackage(const CString& path, StULFileInfo& info)
{
    m_packagePath = path;
    const CString folder = TempFolderOf(path);
    // Must precede the unpacking, because the constructor empties the folder. The destructor
    // deletes it on each return below, when the values needed are already in the members.
    PackageSession session(folder);
    CStringArray names, exts;
    names.Add(L"hash.ini");
    names.Add(L"project.ys");
    if (!PACKER_NS::CFaceZip::UnZipEx(path, folder, names, exts)) return false;
    m_version.Empty();
    // The probe is optional. The version is emptied again when it fails, in case it wrote
    // something before failing.
    if (auto& probe = GetUploaderEnv().probeVersion; probe && !probe(1, folder, m_version)) m_version.Empty();
    CHashFileReader hash;
    hash.SetPath(folder + L"/hash.ini");
    if (!hash.Read()) return false;
    m_kind = L"造价工程";
    m_guid = hash.GetGUID();
    m_md5 = hash.GetMD5();
    m_createTime = hash.GetCreateTime();
    CopyTo(info);
    return true;
}

bool CULProjInfoOper::ReadQuantityPackage(const CString& path, StULFileInfo& info)
{
    m_packagePath = path;
    const CString folder = TempFolderOf(path);
    PackageSession session(folder);
    CStringArray names, exts;
    names.Add(L"hash.ini");
    for (const wchar_t* ext : {L".wkp", L".qva", L".xkb", L".qvim"}) exts.Add(ext);
    if (!PACKER_NS::CFaceZip::UnZipEx(path, folder, names, exts)) return false;
    // A package of the current layout is read from its own "hash.ini" alone: the main window stays
    // where it is then.
    if (os::PathExists(folder + L"/hash.ini")) session.KeepMainWindowBehind();
    if (!ReadQuantity(folder)) return false;
    CopyTo(info);
    return true;
}

bool CULProjInfoOper::ReadQuantity(const CString& folder)
{
    CHashFileReader hash;
    if (os::PathExists(folder + L"/hash.ini")) {
        hash.SetPath(folder + L"/hash.ini");
        if (!hash.Read()) return false;
        m_kind = hash.GetKind();
        m_version = hash.GetVersion();
        m_guid = hash.GetGUID();
        m_md5 = hash.GetMD5();
        m_createTime = hash.GetCreateTime();
        return true;
    }
    int versionKind = 0;
    const CString sub = FirstSubfolder(folder);
    if (!sub.IsEmpty()) {
        const CString subFolder = folder + L"/" + sub;
        if (!FindByExtension(subFolder, L".wkp").IsEmpty()) {
            m_kind = L"土建预算";
            versionKind = 2;
        } else if (!FindByExtension(subFolder, L".qva").IsEmpty()) {
            m_kind = L"安装预算";
            versionKind = 4;
        } else {
            return false;
        }
        hash.SetPath(subFolder + L"/hash.ini");
    } else {
        const CString xkb = FindByExtension(folder, L".xkb");
        if (xkb.IsEmpty()) return false;
        m_kind = L"钢筋预算";
        versionKind = 3;
        CStringArray names, exts;
        names.Add(L"hash.ini");
        // The .xkb is an archive itself and is unpacked in a second step. Its target lies inside
        // the session's folder, so it is removed along with it.
        if (!PACKER_NS::CFaceZip::UnZipEx(folder + L"/" + xkb, folder + L"/xkb", names, exts)) return false;
        hash.SetPath(folder + L"/xkb/hash.ini");
    }
    m_version.Empty();
    if (auto& probe = GetUploaderEnv().probeVersion; probe && !probe(versionKind, folder, m_version)) m_version.Empty();
    // Kind and version keep the values set above; here the file supplies just the GUID, MD5 and
    // creation time.
    if (!hash.Read()) return false;
    m_guid = hash.GetGUID();
    m_md5 = hash.GetMD5();
    m_createTime = hash.GetCreateTime();
    return true;
}
