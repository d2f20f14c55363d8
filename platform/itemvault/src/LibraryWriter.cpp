#include "ItemVault/LibraryWriter.h"

#include <unistd.h>

#include <cstdio>

#include "LibraryFile.h"

namespace ItemVault {

namespace {

bool Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : "sqlite error";
    // The message is allocated by SQLite and must go back through its own free, which accepts
    // null.
    sqlite3_free(message);
    return false;
}

bool StepDone(Statement& stmt, sqlite3* db, std::string& error)
{
    if (stmt.Step() == SQLITE_DONE) {
        // A reset makes the statement ready for the next row but keeps the old bindings, so
        // callers must bind each parameter again.
        stmt.Reset();
        return true;
    }
    error = sqlite3_errmsg(db);
    return false;
}

bool WriteRows(sqlite3* db, const LibraryContent& content, std::string& error)
{
    // Preparing needs the tables to exist, so the schema must have run before. The inserts leave
    // out `seq`: SQLite numbers the rows 1, 2, 3 as they arrive, and the reader's ORDER BY seq
    // gives back the list order.
    Statement profile(db, "INSERT INTO profile VALUES(?,?,?,?)");
    Statement chapter(db, "INSERT INTO chapters(id,parent,code,name,chapter_set) VALUES(?,?,?,?,?)");
    Statement item(db,
                   "INSERT INTO items(kind,flags,price,weight,chapter,t1,t2,t3,t4,t5,t6,t7,t8,t9,t10,t11)"
                   " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!profile.Ok() || !chapter.Ok() || !item.Ok()) {
        error = sqlite3_errmsg(db);
        return false;
    }
    profile.Bind(1, static_cast<long long>(kFormat));
    // The library's kind is stored here alone. The item lists below are written whatever it is,
    // and the reader does not filter items by kind, so a content should fill only the list of its
    // own kind.
    profile.Bind(2, static_cast<long long>(content.kind));
    profile.Bind(3, static_cast<long long>(content.profile.CodeLength));
    profile.Bind(4, static_cast<long long>(content.profile.SerialLength));
    if (!StepDone(profile, db, error)) return false;
    for (const ChapterRecord& c : content.chapters) {
        chapter.Bind(1, static_cast<long long>(c.Id));
        chapter.Bind(2, static_cast<long long>(c.ParentId));
        chapter.Bind(3, c.Code);
        chapter.Bind(4, c.Name);
        chapter.Bind(5, static_cast<long long>(c.Set));
        if (!StepDone(chapter, db, error)) return false;
    }
    // One row shape for the three kinds; the columns a kind has no field for stay empty.
    auto put = [&](long long kind, long long flags, double price, double weight, long long chapterId,
                   std::initializer_list<const CString*> texts) {
        // This is the record's own kind field, not the library's; bill and material items have
        // none and pass 0.
        item.Bind(1, kind);
        item.Bind(2, flags);
        item.Bind(3, price);
        item.Bind(4, weight);
        item.Bind(5, chapterId);
        int at = 6;
        for (const CString* t : texts) item.Bind(at++, *t);
        // Five texts fill parameters 6 to 10, and 11 to 16 are then bound to empty text; otherwise
        // they would keep what an earlier row bound.
        for (; at <= 16; ++at) item.Bind(at, std::wstring_view());
        return StepDone(item, db, error);
    };
    for (const BillItemRecord& b : content.billItems)
        if (!put(0, 0, 0, 0, b.ChapterId, {&b.Text1, &b.Text2, &b.Text3, &b.Text4, &b.Text5})) return false;
    for (const QuotaItemRecord& q : content.quotaItems)
        if (!put(q.Kind, q.Flags, 0, 0, q.ChapterId, {&q.Text1, &q.Text2, &q.Text3, &q.Text4, &q.Text5})) return false;
    for (const MaterialItemRecord& m : content.materialItems)
        if (!put(0, m.Flags, m.Price, m.Weight, m.ChapterId,
                 {&m.Text1, &m.Text2, &m.Text3, &m.Text4, &m.Text5, &m.Text6, &m.Text7, &m.Text8, &m.Text9, &m.Text10,
                  &m.Text11}))
            return false;
    return true;
}

// The library's schema and rows, in one transaction, into the open `db`.
bool WriteInto(sqlite3* db, const LibraryContent& content, std::string& error)
{
    // Run before BEGIN, because SQLite does not change the journal or synchronous mode inside a
    // transaction. With no journal a failed write cannot be rolled back, so the caller must
    // discard the database.
    const std::string pragmas =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA application_id=" + std::to_string(kApplicationId) +
        ";";
    // The statements of WriteRows are finalised when it returns, which the later close depends on.
    return Exec(db, pragmas.c_str(), error) && Exec(db, "BEGIN", error) && Exec(db, kSchema, error) &&
           WriteRows(db, content, error) && Exec(db, "COMMIT", error);
}

}  // namespace

bool WriteLibrary(const std::string& path, const LibraryContent& content, std::string& error)
{
    // Written beside the target and renamed at the end: a reader never meets half a library.
    const std::string temp = path + ".writing";
    ::unlink(temp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails: it supplies the reason and still
        // has to be closed. It is null when memory ran out.
        error = db ? sqlite3_errmsg(db) : "cannot open " + temp;
        sqlite3_close(db);
        ::unlink(temp.c_str());
        return false;
    }
    const bool ok = WriteInto(db, content, error);
    // Closed whether or not the rows went in, and before the rename, so the file is complete when
    // it takes its final name.
    const bool closed = sqlite3_close(db) == SQLITE_OK;
    if (!ok || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        // When the rows failed, `error` already says why and is kept.
        if (ok) error = closed ? "cannot rename to " + path : "cannot close " + temp;
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool LibraryBytes(const LibraryContent& content, std::string& bytes, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open a database in memory";
        sqlite3_close(db);
        return false;
    }
    bool ok = WriteInto(db, content, error);
    if (ok) {
        sqlite3_int64 size = 0;
        // With flags 0 this is a separate copy of the database, freed below by sqlite3_free. On
        // failure it is null and `bytes` stays as it was.
        unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
        if (image) bytes.assign(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size));
        else error = "cannot copy the library out of memory";
        ok = image != nullptr;
        sqlite3_free(image);
    }
    sqlite3_close(db);
    return ok;
}

}  // namespace ItemVault
