/*
 * Reads a project's version text from the files in its folder. For kind 1 it scans the head of
 * project.ys for two quoted attributes and keeps the newest candidate; for other nonzero kinds it
 * unpacks a database from the qvim package and queries the product's row. GetVersion empties the
 * result before either path runs, and both rely on that when they find nothing. Most failures add
 * a line to the probe log, but an unsupported kind returns false silently.
 */
#include "FullProjVersion.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "Archiver/FaceZip.h"
#include "CommonKit/VersionText.h"
#include "VersionProbe/QVIMDBOperation.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace {

// Only the head of a cost project file holds its versions.
constexpr size_t kCostHeadBytes = 512;

void WriteProbeLog(const CString& message)
{
    const CString line = os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]") + message + L"\r\n";
    os::AppendToFile(os::GetLogFolder() + L"VersionProbe.log", os::text::ToGbk(line));
}

// The first file of the folder, in listing order, whose lower-case name has `tag` somewhere after
// its first character (first occurrence) and ends in it: "Model.QVIM" for "qvim", never "qvim".
bool FindTaggedFile(const CString& folder, const CString& tag, CString& name)
{
    for (const os::FindEntry& entry : os::FindFiles(folder + L"/*.*")) {
        if (entry.isDirectory) continue;
        CString lower = entry.name;
        lower.MakeLower();
        const int at = lower.Find(tag);
        // Find reports the first occurrence, so "qvim.qvim" is refused at position 0 although it
        // ends in the tag. No dot is required: "build" matches "ld".
        if (at > 0 && lower.GetLength() >= tag.GetLength() && lower.Right(tag.GetLength()) == tag) {
            name = entry.name;
            return true;
        }
    }
    return false;
}

// Pieces of the text split at every "-", empty ones included ("-" gives two empty pieces).
void AddDashPieces(const CString& text, std::set<CString>& candidates)
{
    size_t start = 0;
    for (;;) {
        const size_t dash = text.find(L'-', start);
        // "5.0-6.1" gives "5.0" and "6.1". After a trailing dash start equals the length, which
        // substr accepts, giving an empty piece.
        candidates.insert(CString(text.substr(start, dash == std::wstring::npos ? std::wstring::npos : dash - start)));
        if (dash == std::wstring::npos) return;
        start = dash + 1;
    }
}

}  // namespace

bool CFullProjVersion::GetVersion(int kind, const CString& folder, CString& version)
{
    version.Empty();
    if (kind == 0) return false;
    if (kind == 1) return GetCostProjectVersion(folder, version);
    return GetModelVersion(kind, folder, version);
}

bool CFullProjVersion::GetCostProjectVersion(const CString& folder, CString& version)
{
    const CString file = folder + L"/project.ys";
    // The deleter is not called for a null pointer, so a failed open needs no special care.
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(os::NativePath(file).c_str(), "rb"), &std::fclose);
    if (!in) {
        WriteProbeLog(file + L"-文件打开失败");
        return false;
    }
    std::string head(kCostHeadBytes, '\0');
    // A file shorter than the limit is normal; the buffer shrinks to the bytes read, so no padding
    // NULs reach the decoder.
    head.resize(std::fread(head.data(), 1, head.size(), in.get()));
    in.reset();
    const CString text = os::text::FromGbk(head);

    // Without a CreateVersion attribute the search for the second attribute covers the whole head.
    std::set<CString> candidates;
    CString rest = text;
    const CString createKey = L"CreateVersion=\"";
    const int create = text.Find(createKey);
    if (create >= 0) {
        const int start = create + createKey.GetLength();
        const int close = text.Find(L'"', start);
        if (close >= 0) {
            // This value is added whole, while the edit version below is split at dashes. The
            // search then resumes behind the closing quote, so only an EditeVersion that follows
            // is found.
            candidates.insert(text.Mid(start, close - start));
            rest = text.Mid(close + 1);
        } else {
            rest = text.Mid(start);
        }
    }
    const CString editKey = L"EditeVersion=\"";
    const int edit = rest.Find(editKey);
    if (edit >= 0) {
        const int start = edit + editKey.GetLength();
        const int close = rest.Find(L'"', start);
        // A value cut off by the end of the head has no closing quote and adds no candidate.
        if (close >= 0) AddDashPieces(rest.Mid(start, close - start), candidates);
    }

    // The newest wins; among equal versions the first in text order.
    for (auto it = candidates.begin(); it != candidates.end(); ++it)
        if (it == candidates.begin() || TKVX_TOOLBOX::CompareVersionText(*it, version) > 0) version = *it;
    // With no candidates the loop never assigns, and version is still empty from GetVersion.
    if (version.IsEmpty()) {
        WriteProbeLog(file + L"-版本号为空");
        return false;
    }
    return true;
}

bool CFullProjVersion::GetModelVersion(int kind, const CString& folder, CString& version)
{
    CString packageName;
    if (!FindTaggedFile(folder, L"qvim", packageName)) {
        WriteProbeLog(folder + L"-旧版本（查找qvim文件失败）");
        return false;
    }
    const CString package = folder + L"/" + packageName;
    const CString unpackFolder = folder + L"/QvimForLD";
    CStringArray names, exts;
    exts.Add(L".ld");
    if (!PACKER_NS::CFaceZip::UnZipEx(package, unpackFolder, names, exts)) {
        WriteProbeLog(package + L"-旧版本（qvim解压失败）");
        return false;
    }
    CString dbName;
    if (!FindTaggedFile(unpackFolder, L"ld", dbName)) {
        WriteProbeLog(package + L"-旧版本（没有ld数据库文件）");
        return false;
    }
    const CString dbPath = unpackFolder + L"/" + dbName;

    int productId = 0;
    // Product ids differ from the kinds: civil works 2 becomes 1, rebar 3 becomes 0 and
    // installation 4 becomes 2.
    switch (kind) {
    case 2: productId = 1; break;
    case 3: productId = 0; break;
    case 4: productId = 2; break;
    default: return false;
    }

    CQVIMDBOperation db;
    CString sql;
    // SQLite may take a double-quoted name that matches no column as a string literal, so a table
    // lacking the column can yield the text "ProductVersion" itself; this is caught below.
    sql.Format(L"select \"QVIMVersion\",\"ProductVersion\" from \"QVIMModel_Version\" where \"ProductID\"=%d",
               productId);
    // Query runs only after a successful Open, so GetLastError describes whichever step failed.
    if (!db.Open(dbPath) || !db.Query(sql)) {
        WriteProbeLog(dbPath + L"-" + db.GetLastError().GetText());
        return false;
    }
    const auto& rows = db.GetRows();
    // Query also returns true for failures such as a missing table, leaving no rows. The size
    // check protects the access to the second column.
    if (rows.empty() || rows.front().size() < 2) {
        WriteProbeLog(dbPath + L"-获取版本号失败");
        return false;
    }
    version = rows.front()[1];
    if (version.IsEmpty()) {
        WriteProbeLog(dbPath + L"-版本号为空");
    } else if (version == L"ProductVersion") {
        // The column name is not a version, so it is dropped, but the result stays true: callers
        // must handle success with an empty version.
        version.Empty();
        WriteProbeLog(dbPath + L"-版本号为ProductVersion");
    }
    return true;
}
