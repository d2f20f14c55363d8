/*
 * Reads one library file at a time through SQLite and hands its rows out as heap records. Opening
 * checks the file step by step and keeps its kind and profile numbers; each read then asks Ready
 * whether a library of the right kind is open before it runs a query. Items of the three kinds
 * share one templated reader and chapters another, so the public methods mostly choose a kind and
 * a column mapping. Failures leave their text in one shared field, which stays until another
 * failure replaces it or the next open clears it.
 */
#include "ItemVault/CommonVisitor.h"

#include <sys/stat.h>

#include <memory>
#include <new>
#include <string>

#include "LibraryFile.h"
#include "UntrustedSqlite/UntrustedSqlite.h"
#include "os/TextCodec.h"

namespace ItemVault {

namespace {

// What a library's reader takes of its file: its fields are codes, names, units and chapter paths of
// some dozen bytes, its rows under a kilobyte; a text of 64 KiB is none of ours.
untrusted_sqlite::Limits LibraryLimits()
{
    untrusted_sqlite::Limits limits;
    limits.length = 64 << 10;
    // The widest table, items, has 17 columns and the widest query takes 16, so both fit.
    limits.columns = 32;
    return limits;
}

class CCommonVisitor : public ICommonVisitor {
public:
    ~CCommonVisitor() override { Close(); }

    bool OpenLibrary(const CString& path, int /*mode*/) override
    {
        // The previous library goes first, so a failed open leaves nothing open, not the old file.
        Close();
        m_error.Empty();
        const std::string file = os::text::ToUtf8(path.GetString());
        struct stat st {};
        // A folder, pipe or device is refused here as well, with the same text as a missing file.
        if (file.empty() || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Error(L"库文件不存在: " + path);
        // The file may come from anywhere: read as untrusted, and its three tables must be tables (a
        // view of such a name would run the file's own query).
        std::string why;
        m_db = untrusted_sqlite::Open(file, why, LibraryLimits());
        // The reason comes back as text, so it is compared with SQLite's own wording to tell a
        // file that is no database from other failures.
        if (!m_db && why == sqlite3_errstr(SQLITE_NOTADB)) return Error(L"不是库文件: " + path);
        if (!m_db) return Error(L"打开库文件失败: " + path + L": " + CString(os::text::FromUtf8(why)));
        m_path = path;
        Statement id(m_db, "PRAGMA application_id");
        // SQLite reports 0 for a database that never set an id, so an ordinary database of another
        // program stops here.
        if (id.Step() != SQLITE_ROW || id.Int(0) != kApplicationId) return FailOpen(L"不是库文件: " + path);
        if (!untrusted_sqlite::HasTables(m_db, {"profile", "chapters", "items"}, why))
            return FailOpen(L"库文件结构不符: " + path + L": " + CString(os::text::FromUtf8(why)));
        // Comes after the table check, since it already queries one of those tables. Only the
        // first row counts.
        Statement profile(m_db, "SELECT format, kind, code_length, serial_length FROM profile");
        if (profile.Step() != SQLITE_ROW || profile.Int(0) != kFormat) return FailOpen(L"库文件版本不支持: " + path);
        // Stored as found: a file with kind 9 still opens, but Ready then refuses its reads, as 9
        // matches no LibraryKind.
        m_kind = profile.Int(1);
        m_profile.CodeLength = profile.Int(2);
        m_profile.SerialLength = profile.Int(3);
        return true;
    }

    bool CloseLibrary() override
    {
        // A second close in a row is therefore an error, unlike the private Close.
        if (!m_db) return Error(L"库未打开");
        Close();
        return true;
    }

    CString GetLastErrorText() override { return m_error; }

    BillProfileRecord* GetBillProfile() override
    {
        if (!Ready(LibraryKind::Bill)) return nullptr;
        // A copy of the numbers read at open, so no query runs and the caller may delete it
        // freely.
        return new (std::nothrow) BillProfileRecord(m_profile);
    }

    bool GetBillItems(BillItemList& items, int /*flags*/) override
    {
        // Column numbers follow the SELECT in ReadItems: 0 to 4 are kind, flags, price, weight and
        // chapter, and the texts start at 5. Bill and quota rows end at 9, so a mapping for them
        // must not go beyond it.
        return ReadItems<BillItemRecord>(LibraryKind::Bill, items, [](const Statement& s, BillItemRecord& r) {
            r.Text1 = s.Text(5), r.Text2 = s.Text(6), r.Text3 = s.Text(7), r.Text4 = s.Text(8), r.Text5 = s.Text(9);
        });
    }

    bool GetBillChapters(ChapterTable& chapters, int /*flags*/, int selector) override
    {
        // Any selector other than 0 means set 1. The -1 passed for the other kinds turns the set
        // filter off.
        return ReadChapters(LibraryKind::Bill, chapters, selector ? 1 : 0);
    }

    bool GetQuotaChapters(ChapterTable& chapters) override { return ReadChapters(LibraryKind::Quota, chapters, -1); }
    bool GetMaterialChapters(ChapterTable& chapters) override
    {
        return ReadChapters(LibraryKind::Material, chapters, -1);
    }

    bool GetQuotaItems(QuotaItemList& items, int /*flags*/) override
    {
        return ReadItems<QuotaItemRecord>(LibraryKind::Quota, items, [](const Statement& s, QuotaItemRecord& r) {
            r.Kind = s.Int(0), r.Flags = s.Int(1);
            r.Text1 = s.Text(5), r.Text2 = s.Text(6), r.Text3 = s.Text(7), r.Text4 = s.Text(8), r.Text5 = s.Text(9);
        });
    }

    bool GetMaterialItems(MaterialItemList& items) override
    {
        return ReadItems<MaterialItemRecord>(
            LibraryKind::Material, items, [](const Statement& s, MaterialItemRecord& r) {
                r.Flags = s.Int(1), r.Price = s.Double(2), r.Weight = s.Double(3);
                r.Text1 = s.Text(5), r.Text2 = s.Text(6), r.Text3 = s.Text(7), r.Text4 = s.Text(8), r.Text5 = s.Text(9);
                r.Text6 = s.Text(10), r.Text7 = s.Text(11), r.Text8 = s.Text(12), r.Text9 = s.Text(13);
                r.Text10 = s.Text(14), r.Text11 = s.Text(15);
            });
    }

    void PrepareClose(int /*how*/) override {}

private:
    bool Error(const CString& text)
    {
        m_error = text;
        return false;
    }

    // Drops the database that failed a check, so that later reads are refused by Ready.
    bool FailOpen(const CString& text)
    {
        Close();
        return Error(text);
    }

    // Also runs with nothing open, from the destructor and at the start of OpenLibrary. The kind
    // -1 equals no LibraryKind; path and profile may keep old values, as they are used only after
    // Ready has passed.
    void Close()
    {
        untrusted_sqlite::Close(m_db);
        m_db = nullptr;
        m_kind = -1;
    }

    bool Ready(LibraryKind kind)
    {
        if (!m_db) return Error(L"库未打开");
        if (m_kind != static_cast<int>(kind)) return Error(L"库的种类不符");
        return true;
    }

    // Takes its reason from the open database, so it must run before Close. The result is false,
    // which lets callers end with it.
    bool ReadFailed()
    {
        return Error(L"读取库文件失败: " + m_path + L": " +
                     CString(os::text::FromUtf8(untrusted_sqlite::ErrorText(m_db))));
    }

    // Appends a record per row, in list order; on a read error the records so far stay with the
    // caller (who owns them) and the result is false.
    template <class Record, class List, class Fill>
    bool ReadItems(LibraryKind kind, List& items, Fill fill)
    {
        if (!Ready(kind)) return false;
        // Bill and quota items have five texts: the other columns are not read for them.
        Statement rows(m_db,
                       kind == LibraryKind::Material
                           ? "SELECT kind, flags, price, weight, chapter, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11"
                             " FROM items ORDER BY seq"
                           : "SELECT kind, flags, price, weight, chapter, t1, t2, t3, t4, t5 FROM items ORDER BY seq");
        if (!rows.Ok()) return ReadFailed();
        int step;
        while ((step = rows.Step()) == SQLITE_ROW) {
            // Held by the unique_ptr while it is filled, so an exception from `fill` does not leak
            // it.
            auto record = std::make_unique<Record>();
            fill(rows, *record);
            // The chapter is column 4 for each kind, so it is set here and not in the mappings.
            record->ChapterId = rows.Int(4);
            items.push_back(record.release());
        }
        // The loop ends on the last row or on an error; only SQLITE_DONE means the list is
        // complete.
        return step == SQLITE_DONE || ReadFailed();
    }

    bool ReadChapters(LibraryKind kind, ChapterTable& chapters, int set)
    {
        if (!Ready(kind)) return false;
        Statement rows(m_db, set < 0 ? "SELECT id, parent, code, name, chapter_set FROM chapters ORDER BY seq"
                                     : "SELECT id, parent, code, name, chapter_set FROM chapters WHERE chapter_set=?"
                                       " ORDER BY seq");
        if (!rows.Ok()) return ReadFailed();
        // Only the filtered query has a placeholder. The cast picks the integer overload, as a
        // plain int would be ambiguous between long long and double.
        if (set >= 0) rows.Bind(1, static_cast<long long>(set));
        int step;
        while ((step = rows.Step()) == SQLITE_ROW) {
            const int id = rows.Int(0);
            // Checked before the record is made, so a duplicate costs no allocation. With the demo
            // bill library read into one table by selector 1 and then 0, id 2 stays 土方工程.
            if (chapters.count(id)) continue;  // the entry already there is kept
            // The values follow the field order of ChapterRecord: reordering its fields would
            // silently swap id and parent.
            auto* record = new ChapterRecord{id, rows.Int(1), rows.Text(2), rows.Text(3), rows.Int(4)};
            chapters.emplace(id, record);
        }
        return step == SQLITE_DONE || ReadFailed();
    }

    sqlite3* m_db = nullptr;
    CString m_path;
    int m_kind = -1;
    BillProfileRecord m_profile;
    CString m_error;
};

}  // namespace

}  // namespace ItemVault

ItemVault::ICommonVisitor* GetCommonVisitor() { return new (std::nothrow) ItemVault::CCommonVisitor(); }

// Deleting null does nothing, so the result of a failed GetCommonVisitor may be passed; otherwise
// the destructor closes a library still open.
void FreeCommonVisitor(ItemVault::ICommonVisitor* visitor) { delete visitor; }
