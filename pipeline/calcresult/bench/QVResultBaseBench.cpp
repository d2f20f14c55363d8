// Saving and loading a generated project of 100,000 results (20 floors, 5,000 components, 20,000
// attribute records) through the result database, each beside the same work on raw SQLite in the
// same run: prepared statements, one transaction per table, the same list texts; the same join
// read into the same records. Prints rows per second and the ratio of the two times. Beside the
// whole save and load also the plain SQLite work under them: a copy of the stored rows (their
// values read beforehand, bound as they are) and a read of the join that only steps and touches
// each column; what ours costs above those is the records' encoding and decoding. The plain join
// is also read with the connection flags ours opens with (no mutex), for what the plain user's
// default locks cost it. The rounds of those are also given in the thread's processor time, which
// the other loads of a busy machine disturb less than the wall clock. The process takes the
// worker's allocator settings: the results are saved and loaded there, by the civil-works module's
// result feed.

#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Crunch/WorkerMemory.h"
#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/BenchRounds.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "os/TextCodec.h"
#include "tool/ComTool.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The calling thread's processor time: beside the wall clock on a machine whose other loads make a
// thread wait for a core.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One round of `work`: its wall time into `wall`, its thread time into `cpu`.
void Round(const std::function<void()>& work, TestKit::BenchRounds& wall, TestKit::BenchRounds& cpu)
{
    const double start = ThreadSeconds();
    wall.seconds.push_back(Seconds(work));
    cpu.seconds.push_back(ThreadSeconds() - start);
}

void Report(const char* what, std::size_t rows, double ours, double raw)
{
    std::printf("%-34s %8zu rows  ours %9.0f rows/s  raw SQLite %9.0f rows/s  ratio %.2f\n", what, rows, rows / ours,
                rows / raw, ours / raw);
}

// Raw SQLite: one prepared statement per table, bound per row.
class Raw {
public:
    explicit Raw(const std::string& file, bool noMutex = false)
    {
        if (noMutex) sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        else sqlite3_open(file.c_str(), &m_db);
    }
    ~Raw() { sqlite3_close(m_db); }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr);
        return s;
    }
    void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3* Db() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

void Text(sqlite3_stmt* s, int i, const CString& v)
{
    const std::string u = os::text::ToUtf8(v);
    sqlite3_bind_text(s, i, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void Step(sqlite3_stmt* s)
{
    sqlite3_step(s);
    sqlite3_reset(s);
}

void RawSave(const std::string& file, CalResultSet& set)
{
    Raw raw(file);
    auto table = [&](const char* sql, auto rows, auto bind) {
        raw.Exec("BEGIN");
        sqlite3_stmt* s = raw.Prepare(sql);
        rows([&](auto& row) {
            bind(s, row);
            Step(s);
            return static_cast<int>(sqlite3_last_insert_rowid(raw.Db()));
        });
        sqlite3_finalize(s);
        raw.Exec("COMMIT");
    };
    table(
        "INSERT INTO EngTable_QD (QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES (?,?,?,?,?,?)",
        [&](auto put) {
            for (auto& r : set.Engs) r.ID = put(r);
        },
        [](sqlite3_stmt* s, EngRow& r) {
            Text(s, 1, r.QDCode), Text(s, 2, r.DECode), Text(s, 3, r.QDName), Text(s, 4, r.DEName);
            sqlite3_bind_double(s, 5, r.OutDesignLevel), sqlite3_bind_double(s, 6, r.NaturalLevel);
        });
    table(
        "INSERT INTO FloorTable_QD (EngFloor, QualityFloor, FloorUnderLevel, FloorHeight) VALUES (?,?,?,?)",
        [&](auto put) {
            for (auto& r : set.Floors) r.ID = put(r);
        },
        [](sqlite3_stmt* s, FloorRow& r) {
            Text(s, 1, r.EngFloor), Text(s, 2, r.QualityFloor), sqlite3_bind_double(s, 3, r.FloorUnderLevel),
                sqlite3_bind_double(s, 4, r.FloorHeight);
        });
    table(
        "INSERT INTO ComponentTable_QD (EngFloor, CompGUID, AxisPosition, CompType, RelativeItems, AddInfoItems) "
        "VALUES (?,?,?,?,?,?)",
        [&](auto put) {
            for (auto& r : set.Components) r.ID = put(r);
        },
        [](sqlite3_stmt* s, ComponentRow& r) {
            Text(s, 1, r.EngFloor), Text(s, 2, r.CompGUID), Text(s, 3, r.AxisPosition),
                sqlite3_bind_int(s, 4, r.CompType);
            Text(s, 5, EncodeList(r.RelativeItems)), Text(s, 6, EncodeList(r.AddInfoItems));
        });
    table(
        "INSERT INTO AttrTable_QD (AttrIdentity, SectCode, SectInfo, DispName, Paramters, MainAttrGUID, SubCompType) "
        "VALUES (?,?,?,?,?,?,?)",
        [&](auto put) {
            for (auto& r : set.Attrs) r.ID = put(r);
        },
        [](sqlite3_stmt* s, AttrRow& r) {
            Text(s, 1, EncodeElement(r.Identity)), sqlite3_bind_int(s, 2, r.SectCode), Text(s, 3, r.SectInfo),
                Text(s, 4, r.DispName);
            Text(s, 5, EncodeList(r.Paramters)), Text(s, 6, r.MainAttrGUID), sqlite3_bind_int(s, 7, r.SubCompType);
        });
    table(
        "INSERT INTO AttrRecordTable_QD (RefGUID, [Index], Name, Unit, ItemType, Expression) VALUES (?,?,?,?,?,?)",
        [&](auto put) {
            for (auto& r : set.AttrRecords) r.ID = put(r);
        },
        [](sqlite3_stmt* s, AttrRecordRow& r) {
            Text(s, 1, r.RefGUID), Text(s, 2, r.Index), Text(s, 3, r.Name), Text(s, 4, r.Unit),
                sqlite3_bind_int(s, 5, r.ItemType);
            Text(s, 6, r.Expression);
        });
    table(
        "INSERT INTO ResultTable_QD (ResultItems, ResultZengJias, ResultKouJians, CalResultType, UserEditResult, "
        "UnitType, MutiType, IsQD, "
        "Category, QdListIndex) VALUES (?,?,?,?,?,?,?,?,?,?)",
        [&](auto put) {
            for (auto& r : set.Results) r->ID = put(*r);
        },
        [](sqlite3_stmt* s, ResultRow& r) {
            Text(s, 1, EncodeList(r.ResultItems)), Text(s, 2, EncodeList(r.ResultZengJias)),
                Text(s, 3, EncodeList(r.ResultKouJians));
            sqlite3_bind_int(s, 4, r.CalResultType);
            if (AreAllTextsEmpty(r.UserEditResult)) sqlite3_bind_null(s, 5);
            else Text(s, 5, EncodeUserEditResult(r.UserEditResult));
            sqlite3_bind_int(s, 6, r.UnitType), sqlite3_bind_int(s, 7, r.MutiType),
                sqlite3_bind_int(s, 8, r.IsQD ? -1 : 0);
            Text(s, 9, EncodeCategory(r)), sqlite3_bind_int(s, 10, r.QdListIndex);
        });
    table(
        "INSERT INTO ResultMappingTable_QD (EngID, FloorID, ComponentID, AttrID, AttrRecordID, ResultID) VALUES "
        "(?,?,?,?,?,?)",
        [&](auto put) {
            for (auto& e : set.Entries) put(e);
        },
        [&set](sqlite3_stmt* s, CalResultEntry& e) {
            sqlite3_bind_int(s, 1, set.Engs[e.EngIndex].ID), sqlite3_bind_int(s, 2, set.Floors[e.FloorIndex].ID);
            sqlite3_bind_int(s, 3, set.Components[e.ComponentIndex].ID),
                sqlite3_bind_int(s, 4, set.Attrs[e.AttrIndex].ID);
            sqlite3_bind_int(s, 5, set.AttrRecords[e.AttrRecordIndex].ID),
                sqlite3_bind_int(s, 6, set.Results[e.ResultIndex]->ID);
        });
}

CString Col(sqlite3_stmt* s, int i)
{
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return v ? CString(os::text::FromUtf8(v)) : CString();
}

// The seven-table join the loads read.
const char* const kJoin =
    "SELECT m.ID, EngID, FloorID, ComponentID, AttrID, AttrRecordID, ResultID, QDCode, DECode, QDName, DEName, "
    "OutDesignLevel, "
    "NaturalLevel, f.EngFloor, QualityFloor, FloorUnderLevel, FloorHeight, CompGUID, AxisPosition, CompType, "
    "RelativeItems, "
    "AddInfoItems, AttrIdentity, SectCode, DispName, Paramters, MainAttrGUID, SubCompType, RefGUID, [Index], Name, "
    "Unit, ItemType, "
    "Expression, ResultItems, ResultZengJias, ResultKouJians, CalResultType, UserEditResult, UnitType, MutiType, IsQD, "
    "Category, "
    "QdListIndex FROM ResultMappingTable_QD m, EngTable_QD g, FloorTable_QD f, ComponentTable_QD c, AttrTable_QD a, "
    "AttrRecordTable_QD r, ResultTable_QD s WHERE m.EngID=g.ID AND m.FloorID=f.ID AND m.ComponentID=c.ID AND "
    "m.AttrID=a.ID AND "
    "m.AttrRecordID=r.ID AND m.ResultID=s.ID";

// The seven-table join of one floor (every floor when empty) into the same records.
std::size_t RawLoad(const std::string& file, const std::string& floor)
{
    Raw raw(file);
    std::string sql = kJoin;
    if (!floor.empty()) sql += " AND c.EngFloor='" + floor + "'";
    sqlite3_stmt* s = raw.Prepare(sql.c_str());
    CalResultSet set;
    std::unordered_map<int, int> engs, floors, comps, attrs, recs, results;
    auto find = [](std::unordered_map<int, int>& at, int id, auto& rows, auto read) {
        auto it = at.find(id);
        if (it != at.end()) return it->second;
        rows.emplace_back();
        read(rows.back());
        return at[id] = static_cast<int>(rows.size() - 1);
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        CalResultEntry e;
        e.EngIndex = find(engs, sqlite3_column_int(s, 1), set.Engs, [&](EngRow& r) {
            r.QDCode = Col(s, 7), r.DECode = Col(s, 8), r.QDName = Col(s, 9), r.DEName = Col(s, 10);
            r.OutDesignLevel = sqlite3_column_double(s, 11), r.NaturalLevel = sqlite3_column_double(s, 12);
        });
        e.FloorIndex = find(floors, sqlite3_column_int(s, 2), set.Floors, [&](FloorRow& r) {
            r.EngFloor = Col(s, 13), r.QualityFloor = Col(s, 14), r.FloorUnderLevel = sqlite3_column_double(s, 15);
            r.FloorHeight = sqlite3_column_double(s, 16);
        });
        e.ComponentIndex = find(comps, sqlite3_column_int(s, 3), set.Components, [&](ComponentRow& r) {
            r.CompGUID = Col(s, 17), r.AxisPosition = Col(s, 18), r.CompType = sqlite3_column_int(s, 19);
            DecodeList(Col(s, 20), r.RelativeItems), DecodeList(Col(s, 21), r.AddInfoItems);
        });
        e.AttrIndex = find(attrs, sqlite3_column_int(s, 4), set.Attrs, [&](AttrRow& r) {
            DecodeElement(Col(s, 22), r.Identity), r.SectCode = sqlite3_column_int(s, 23), r.DispName = Col(s, 24);
            DecodeList(Col(s, 25), r.Paramters), r.MainAttrGUID = Col(s, 26), r.SubCompType = sqlite3_column_int(s, 27);
        });
        e.AttrRecordIndex = find(recs, sqlite3_column_int(s, 5), set.AttrRecords, [&](AttrRecordRow& r) {
            r.RefGUID = Col(s, 28), r.Index = Col(s, 29), r.Name = Col(s, 30), r.Unit = Col(s, 31),
            r.ItemType = sqlite3_column_int(s, 32);
            r.Expression = Col(s, 33);
        });
        const int rid = sqlite3_column_int(s, 6);
        auto it = results.find(rid);
        if (it == results.end()) {
            auto r = std::make_unique<ResultRow>();
            DecodeList(Col(s, 34), r->ResultItems), DecodeList(Col(s, 35), r->ResultZengJias),
                DecodeList(Col(s, 36), r->ResultKouJians);
            r->CalResultType = sqlite3_column_int(s, 37), DecodeUserEditResult(Col(s, 38), r->UserEditResult);
            r->UnitType = sqlite3_column_int(s, 39), r->MutiType = sqlite3_column_int(s, 40),
            r->IsQD = sqlite3_column_int(s, 41) != 0;
            DecodeCategory(Col(s, 42), *r), r->QdListIndex = sqlite3_column_int(s, 43);
            set.Results.push_back(std::move(r));
            it = results.emplace(rid, static_cast<int>(set.Results.size() - 1)).first;
        }
        e.ResultIndex = it->second;
        e.MappingID = static_cast<uint32_t>(sqlite3_column_int(s, 0));
        set.Entries.push_back(e);
    }
    sqlite3_finalize(s);
    return set.Entries.size();
}

// One stored value of a copied row.
struct Value {
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    std::string text;
};

struct CopiedTable {
    std::string insert;
    std::vector<std::vector<Value>> rows;
};

// The tables a save writes, with the columns it binds.
const struct {
    const char* table;
    const char* columns;
} kSavedTables[] = {
    {"EngTable_QD", "QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel"},
    {"FloorTable_QD", "EngFloor, QualityFloor, FloorUnderLevel, FloorHeight"},
    {"ComponentTable_QD", "EngFloor, CompGUID, AxisPosition, CompType, RelativeItems, AddInfoItems"},
    {"AttrTable_QD", "AttrIdentity, SectCode, SectInfo, DispName, Paramters, MainAttrGUID, SubCompType"},
    {"AttrRecordTable_QD", "RefGUID, [Index], Name, Unit, ItemType, Expression"},
    {"ResultTable_QD",
     "ResultItems, ResultZengJias, ResultKouJians, CalResultType, UserEditResult, UnitType, MutiType, IsQD, Category, "
     "QdListIndex"},
    {"ResultMappingTable_QD", "EngID, FloorID, ComponentID, AttrID, AttrRecordID, ResultID"},
};

// The saved rows of a file, read into memory before the copy is timed.
std::vector<CopiedTable> ReadStoredRows(const std::string& file, std::size_t& rows)
{
    Raw raw(file);
    std::vector<CopiedTable> tables;
    rows = 0;
    for (const auto& t : kSavedTables) {
        CopiedTable c;
        const std::string columns = t.columns;
        const int n = static_cast<int>(std::count(columns.begin(), columns.end(), ',')) + 1;
        std::string places = "?";
        for (int k = 1; k < n; ++k) places += ",?";
        c.insert = std::string("INSERT INTO ") + t.table + " (" + columns + ") VALUES (" + places + ")";
        sqlite3_stmt* s = raw.Prepare((std::string("SELECT ") + columns + " FROM " + t.table + " ORDER BY ID").c_str());
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<Value> row(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) {
                Value& v = row[static_cast<std::size_t>(k)];
                v.type = sqlite3_column_type(s, k);
                if (v.type == SQLITE_INTEGER) v.i = sqlite3_column_int64(s, k);
                else if (v.type == SQLITE_FLOAT) v.d = sqlite3_column_double(s, k);
                else if (v.type != SQLITE_NULL)
                    v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, k)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(s, k)));
            }
            c.rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        rows += c.rows.size();
        tables.push_back(std::move(c));
    }
    return tables;
}

// The rows copied into another file: a prepared statement and one transaction per table.
void RawCopy(const std::string& file, const std::vector<CopiedTable>& tables)
{
    Raw raw(file);
    for (const auto& t : tables) {
        raw.Exec("BEGIN");
        sqlite3_stmt* s = raw.Prepare(t.insert.c_str());
        for (const auto& row : t.rows) {
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int at = static_cast<int>(k) + 1;
                const Value& v = row[k];
                if (v.type == SQLITE_INTEGER) sqlite3_bind_int64(s, at, v.i);
                else if (v.type == SQLITE_FLOAT) sqlite3_bind_double(s, at, v.d);
                else if (v.type == SQLITE_NULL) sqlite3_bind_null(s, at);
                else sqlite3_bind_text(s, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
            }
            Step(s);
        }
        sqlite3_finalize(s);
        raw.Exec("COMMIT");
    }
}

// The whole join stepped, every column's value touched as its stored type; the rows read. Opened
// as a plain user opens a file (sqlite3_open: each call takes the connection's mutex), or with the
// flags ours opens with (no mutex: one thread a connection).
std::size_t BareJoinRead(const std::string& file, bool noMutex = false)
{
    Raw raw(file, noMutex);
    sqlite3_stmt* s = raw.Prepare(kJoin);
    std::size_t rows = 0, bytes = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int k = 0; k < columns; ++k) {
            const int type = sqlite3_column_type(s, k);
            if (type == SQLITE_INTEGER) bytes += static_cast<std::size_t>(sqlite3_column_int(s, k) & 1);
            else if (type == SQLITE_FLOAT) bytes += sqlite3_column_double(s, k) > 0;
            else if (type != SQLITE_NULL)
                bytes += sqlite3_column_text(s, k) ? static_cast<std::size_t>(sqlite3_column_bytes(s, k)) : 0;
        }
        ++rows;
    }
    sqlite3_finalize(s);
    return bytes > 0 ? rows : 0;
}

void ReportRounds(const char* what, std::size_t rows, const TestKit::BenchRounds& ours, const char* peer,
                  const TestKit::BenchRounds& raw)
{
    std::printf("%-34s %8zu rows  ours %9.0f rows/s  %s %9.0f rows/s  ratio best %.2f median %.2f\n", what, rows,
                rows / ours.Best(), peer, rows / raw.Best(), ours.Best() / raw.Best(), ours.Median() / raw.Median());
}

}  // namespace

int main()
{
    Crunch::KeepFreedMemory();
    const std::string folder = "/tmp/kvx-qvresult-bench-" + std::to_string(::getpid()) + "/";
    std::string mkdir = "mkdir -p " + folder;
    if (std::system(mkdir.c_str()) != 0) return 1;
    const std::string ours = folder + "ours.mdb", raw = folder + "raw.mdb";
    if (!QVResultTestKit::CreateEmptyDatabase(ours, 5) || !QVResultTestKit::CreateEmptyDatabase(raw, 5)) return 1;

    CalResultSet forOurs = QVResultTestKit::GenerateResultSet(QVResultTestKit::BenchmarkOptions());
    CalResultSet forRaw = QVResultTestKit::GenerateResultSet(QVResultTestKit::BenchmarkOptions());
    const std::size_t rows = forOurs.Entries.size();
    CQVDMDatabaseOper db;
    if (!db.Open(CString(os::text::FromUtf8(ours)), true)) return 1;
    bool saved = false;
    const double saveOurs = Seconds([&] { saved = db.SaveResultData(forOurs); });
    const double saveRaw = Seconds([&] { RawSave(raw, forRaw); });
    if (!saved) return 1;
    Report("SaveResultData into an empty file", rows, saveOurs, saveRaw);

    std::size_t loaded = 0, loadedRaw = 0;
    const double floorsOurs = Seconds([&] {
        for (const auto& f : forOurs.Floors) {
            CalResultSet set;
            db.LoadFloorResults({f.EngFloor}, L"", L"", set, true);
            loaded += set.Entries.size();
        }
    });
    const double floorsRaw = Seconds([&] {
        for (const auto& f : forRaw.Floors) loadedRaw += RawLoad(raw, os::text::ToUtf8(f.EngFloor));
    });
    Report("LoadFloorResults, every floor", loaded, floorsOurs, floorsRaw);
    if (loaded != rows || loadedRaw != rows) std::printf("rows loaded: %zu and %zu of %zu\n", loaded, loadedRaw, rows);

    std::size_t whole = 0;
    auto loadOurs = [&] {
        CalResultSet set;
        db.LoadResultData(set, L"", L"", false, true);
        whole = set.Entries.size();
    };
    auto loadRaw = [&] { RawLoad(raw, ""); };
    // A first round of each, untimed: the heap of a whole project is then there for both.
    loadOurs();
    loadRaw();
    const double wholeOurs = Seconds(loadOurs);
    const double wholeRaw = Seconds(loadRaw);
    Report("LoadResultData", whole, wholeOurs, wholeRaw);

    // Whole save and load beside the plain SQLite work under them, several rounds each.
    constexpr int kRounds = 5;
    std::size_t copiedRows = 0;
    const std::vector<CopiedTable> stored = ReadStoredRows(ours, copiedRows);
    TestKit::BenchRounds saves, rawSaves, copies, loads, reads, unlockedReads, saveCpu, rawSaveCpu, copyCpu, loadCpu,
        readCpu, unlockedCpu;
    std::size_t read = 0;
    // One round more, the first not counted: it grows the heap to what a round holds (a project
    // saved beside the one loaded), which the worker keeps from run to run. Counted, its load
    // faulted the memory in page by page (47,000 faults, none in the later rounds).
    for (int round = 0; round <= kRounds; ++round) {
        if (round == 1) {
            for (TestKit::BenchRounds* r : {&saves, &rawSaves, &copies, &loads, &reads, &unlockedReads, &saveCpu,
                                            &rawSaveCpu, &copyCpu, &loadCpu, &readCpu, &unlockedCpu})
                r->seconds.clear();
        }
        const std::string again = folder + "again" + std::to_string(round) + ".mdb",
                          copy = folder + "copy" + std::to_string(round) + ".mdb",
                          rawAgain = folder + "raw" + std::to_string(round) + ".mdb";
        if (!QVResultTestKit::CreateEmptyDatabase(again, 5) || !QVResultTestKit::CreateEmptyDatabase(copy, 5) ||
            !QVResultTestKit::CreateEmptyDatabase(rawAgain, 5))
            return 1;
        CalResultSet set = QVResultTestKit::GenerateResultSet(QVResultTestKit::BenchmarkOptions());
        CalResultSet rawSet = QVResultTestKit::GenerateResultSet(QVResultTestKit::BenchmarkOptions());
        CQVDMDatabaseOper into;
        if (!into.Open(CString(os::text::FromUtf8(again)), true)) return 1;
        Round([&] { saved = into.SaveResultData(set); }, saves, saveCpu);
        if (!saved) return 1;
        Round([&] { RawSave(rawAgain, rawSet); }, rawSaves, rawSaveCpu);
        Round([&] { RawCopy(copy, stored); }, copies, copyCpu);
        // The loaded records are freed after the clock stops: the bare read holds none.
        CalResultSet loadedSet;
        Round([&] { db.LoadResultData(loadedSet, L"", L"", false, true); }, loads, loadCpu);
        Round([&] { read = BareJoinRead(ours); }, reads, readCpu);
        Round([&] { BareJoinRead(ours, true); }, unlockedReads, unlockedCpu);
    }
    std::printf("%zu stored rows in the seven tables; %d rounds\n", copiedRows, kRounds);
    ReportRounds("SaveResultData", rows, saves, "raw SQLite", rawSaves);
    ReportRounds("SaveResultData", rows, saves, "raw copy", copies);
    ReportRounds("LoadResultData", whole, loads, "bare read", reads);
    ReportRounds("LoadResultData", whole, loads, "bare read, no mutex", unlockedReads);
    ReportRounds("SaveResultData, thread time", rows, saveCpu, "raw SQLite", rawSaveCpu);
    ReportRounds("LoadResultData, thread time", whole, loadCpu, "bare read", readCpu);
    if (read != rows) std::printf("rows read by the bare join: %zu of %zu\n", read, rows);
    TestKit::PrintGoalRow("SaveResultData beside raw SQLite's prepared inserts (median)", saves.Median(),
                          rawSaves.Median(), "s", "<= 0.6x", saves.Median() <= 0.6 * rawSaves.Median());
    TestKit::PrintGoalRow("LoadResultData beside the plain seven-table join (median)", loads.Median(), reads.Median(),
                          "s", "<= 1.0x", loads.Median() <= reads.Median());
    std::string rm = "rm -rf " + folder;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
