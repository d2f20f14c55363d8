/*
 * Writes small input files for tests by four routes. The model database and package are delegated
 * to ModelDbTestKit, the two GBK text files share one byte writer, the edition archive goes to the
 * zip writer, and the project-mode database is built here through SQLite. CostProjectText and
 * EditionXml only return text, which a test then passes to the matching writer. The calls share no
 * state, so they can run in any order.
 */
#include "ProjectTestKit/PackageFixtures.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include <sqlite3.h>

#include "TestKit/ZipWriter.h"
#include "os/TextCodec.h"

namespace ProjectTestKit {

namespace {

// The stream creates a missing file but not a missing folder: the open then fails, the write is
// skipped and the result is false.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Runs the statement with the texts bound in order (nullopt binds NULL).
bool Run(sqlite3* db, const char* sql, const std::vector<std::optional<std::string>>& texts = {})
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    for (size_t i = 0; i < texts.size(); ++i) {
        // SQLite numbers parameters from 1, so texts[0] binds to the first "?".
        const int at = static_cast<int>(i) + 1;
        if (texts[i]) sqlite3_bind_text(stmt, at, texts[i]->c_str(), -1, SQLITE_TRANSIENT);
        else sqlite3_bind_null(stmt, at);
    }
    // One step runs the whole statement. Only SQLITE_DONE counts as success, so a statement that
    // yields a row would return false.
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Owns the connection to a database that starts without the old file; get() is null when opening
// failed. Copying is deleted because two owners would close the same handle.
class NewDatabase {
public:
    explicit NewDatabase(const std::string& path)
    {
        std::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
            // sqlite3_open can hand back a handle even on failure, and it must still be closed.
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~NewDatabase() { sqlite3_close(db_); }
    NewDatabase(const NewDatabase&) = delete;
    NewDatabase& operator=(const NewDatabase&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

bool WriteModelDatabase(const std::string& dbPath, const std::vector<ModelVersionRow>& rows)
{
    ModelDbTestKit::Model model;
    model.versions = rows;
    return ModelDbTestKit::WriteModelDatabase(model, dbPath);
}

bool WriteModelPackage(const std::string& packagePath, const std::string& dbMember,
                       const std::vector<ModelVersionRow>& rows)
{
    ModelDbTestKit::Model model;
    model.versions = rows;
    return ModelDbTestKit::WriteModelPackage(model, packagePath, dbMember, {{"model.xml", "<model/>"}});
}

bool WriteCostProjectFile(const std::string& folder, const std::wstring& text)
{
    return WriteBytes(folder + "/project.ys", os::text::ToGbk(text));
}

// Only the opening tag is written, so the text is a head and not a complete XML document. With
// createVersion "1" and no editeVersion the tag ends in: Name="住宅楼" CreateVersion="1">.
std::wstring CostProjectText(const std::optional<std::wstring>& createVersion,
                             const std::optional<std::wstring>& editeVersion)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<造价工程 Name=\"住宅楼\"";
    if (createVersion) text += L" CreateVersion=\"" + *createVersion + L"\"";
    if (editeVersion) text += L" EditeVersion=\"" + *editeVersion + L"\"";
    return text + L">\r\n";
}

bool WriteProjInfo(const std::string& folder, const std::wstring& versionValue)
{
    return WriteBytes(folder + "/ProjInfo.ini", os::text::ToGbk(L"[tavrelcal]\r\nversion=" + versionValue + L"\r\n"));
}

bool WriteEditionArchive(const std::string& folder, const std::string& xml)
{
    return TestKit::WriteZip(folder + "/tavrelproj.zemv", {{"tavrelproj.xml", xml}});
}

std::string EditionXml(const std::optional<std::wstring>& projType)
{
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<工程数据 Name=\"住宅楼\"";
    if (projType) xml += L" ProjType=\"" + *projType + L"\"";
    return os::text::ToUtf8(xml + L"/>\n");
}

bool WriteProjectModeDatabase(const std::string& folder, const std::vector<int>& modes, bool withTable)
{
    NewDatabase db(folder + "/project.ld");
    if (!db.get()) return false;
    // The unrelated table makes SQLite write a real database file, since an untouched new
    // connection would leave it empty.
    if (!withTable) return Run(db.get(), "create table other (x integer)");
    bool ok = Run(db.get(), "create table pj_projectmode (mode integer)");
    // The mode is bound as text, but the column's integer affinity stores "2" as the integer 2.
    // After the first failure no further row is inserted.
    for (int mode : modes) ok = ok && Run(db.get(), "insert into pj_projectmode values (?)", {std::to_string(mode)});
    return ok;
}

}  // namespace ProjectTestKit
