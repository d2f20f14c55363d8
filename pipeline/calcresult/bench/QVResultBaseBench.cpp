// Saving and loading a generated project of 100,000 results (20 floors, 5,000 components, 20,000
// attribute records) through the result database, each beside the same work on raw SQLite in the
// same run: prepared statements, one transaction per table, the same list texts; the same join
// read into the same records. Prints rows per second and the ratio of the two times.

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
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

void Report(const char* what, std::size_t rows, double ours, double raw)
{
    std::printf("%-34s %8zu rows  ours %9.0f rows/s  raw SQLite %9.0f rows/s  ratio %.2f\n", what, rows, rows / ours, rows / raw, ours / raw);
}

// Raw SQLite: one prepared statement per table, bound per row.
class Raw {
public:
    explicit Raw(const std::string& file) { sqlite3_open(file.c_str(), &m_db); }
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
    table("INSERT INTO EngTable_QD (QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES (?,?,?,?,?,?)",
          [&](auto put) { for (auto& r : set.Engs) r.ID = put(r); },
          [](sqlite3_stmt* s, EngRow& r) {
              Text(s, 1, r.QDCode), Text(s, 2, r.DECode), Text(s, 3, r.QDName), Text(s, 4, r.DEName);
              sqlite3_bind_double(s, 5, r.OutDesignLevel), sqlite3_bind_double(s, 6, r.NaturalLevel);
          });
    table("INSERT INTO FloorTable_QD (EngFloor, QualityFloor, FloorUnderLevel, FloorHeight) VALUES (?,?,?,?)",
          [&](auto put) { for (auto& r : set.Floors) r.ID = put(r); },
          [](sqlite3_stmt* s, FloorRow& r) {
              Text(s, 1, r.EngFloor), Text(s, 2, r.QualityFloor), sqlite3_bind_double(s, 3, r.FloorUnderLevel), sqlite3_bind_double(s, 4, r.FloorHeight);
          });
    table("INSERT INTO ComponentTable_QD (EngFloor, CompGUID, AxisPosition, CompType, RelativeItems, AddInfoItems) VALUES (?,?,?,?,?,?)",
          [&](auto put) { for (auto& r : set.Components) r.ID = put(r); },
          [](sqlite3_stmt* s, ComponentRow& r) {
              Text(s, 1, r.EngFloor), Text(s, 2, r.CompGUID), Text(s, 3, r.AxisPosition), sqlite3_bind_int(s, 4, r.CompType);
              Text(s, 5, EncodeList(r.RelativeItems)), Text(s, 6, EncodeList(r.AddInfoItems));
          });
    table("INSERT INTO AttrTable_QD (AttrIdentity, SectCode, SectInfo, DispName, Paramters, MainAttrGUID, SubCompType) VALUES (?,?,?,?,?,?,?)",
          [&](auto put) { for (auto& r : set.Attrs) r.ID = put(r); },
          [](sqlite3_stmt* s, AttrRow& r) {
              Text(s, 1, EncodeElement(r.Identity)), sqlite3_bind_int(s, 2, r.SectCode), Text(s, 3, r.SectInfo), Text(s, 4, r.DispName);
              Text(s, 5, EncodeList(r.Paramters)), Text(s, 6, r.MainAttrGUID), sqlite3_bind_int(s, 7, r.SubCompType);
          });
    table("INSERT INTO AttrRecordTable_QD (RefGUID, [Index], Name, Unit, ItemType, Expression) VALUES (?,?,?,?,?,?)",
          [&](auto put) { for (auto& r : set.AttrRecords) r.ID = put(r); },
          [](sqlite3_stmt* s, AttrRecordRow& r) {
              Text(s, 1, r.RefGUID), Text(s, 2, r.Index), Text(s, 3, r.Name), Text(s, 4, r.Unit), sqlite3_bind_int(s, 5, r.ItemType);
              Text(s, 6, r.Expression);
          });
    table("INSERT INTO ResultTable_QD (ResultItems, ResultZengJias, ResultKouJians, CalResultType, UserEditResult, UnitType, MutiType, IsQD, "
          "Category, QdListIndex) VALUES (?,?,?,?,?,?,?,?,?,?)",
          [&](auto put) { for (auto& r : set.Results) r->ID = put(*r); },
          [](sqlite3_stmt* s, ResultRow& r) {
              Text(s, 1, EncodeList(r.ResultItems)), Text(s, 2, EncodeList(r.ResultZengJias)), Text(s, 3, EncodeList(r.ResultKouJians));
              sqlite3_bind_int(s, 4, r.CalResultType);
              if (AreAllTextsEmpty(r.UserEditResult)) sqlite3_bind_null(s, 5);
              else Text(s, 5, EncodeUserEditResult(r.UserEditResult));
              sqlite3_bind_int(s, 6, r.UnitType), sqlite3_bind_int(s, 7, r.MutiType), sqlite3_bind_int(s, 8, r.IsQD ? -1 : 0);
              Text(s, 9, EncodeCategory(r)), sqlite3_bind_int(s, 10, r.QdListIndex);
          });
    table("INSERT INTO ResultMappingTable_QD (EngID, FloorID, ComponentID, AttrID, AttrRecordID, ResultID) VALUES (?,?,?,?,?,?)",
          [&](auto put) { for (auto& e : set.Entries) put(e); },
          [&set](sqlite3_stmt* s, CalResultEntry& e) {
              sqlite3_bind_int(s, 1, set.Engs[e.EngIndex].ID), sqlite3_bind_int(s, 2, set.Floors[e.FloorIndex].ID);
              sqlite3_bind_int(s, 3, set.Components[e.ComponentIndex].ID), sqlite3_bind_int(s, 4, set.Attrs[e.AttrIndex].ID);
              sqlite3_bind_int(s, 5, set.AttrRecords[e.AttrRecordIndex].ID), sqlite3_bind_int(s, 6, set.Results[e.ResultIndex]->ID);
          });
}

CString Col(sqlite3_stmt* s, int i)
{
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return v ? CString(os::text::FromUtf8(v)) : CString();
}

// The seven-table join of one floor (every floor when empty) into the same records.
std::size_t RawLoad(const std::string& file, const std::string& floor)
{
    Raw raw(file);
    std::string sql =
        "SELECT m.ID, EngID, FloorID, ComponentID, AttrID, AttrRecordID, ResultID, QDCode, DECode, QDName, DEName, OutDesignLevel, "
        "NaturalLevel, f.EngFloor, QualityFloor, FloorUnderLevel, FloorHeight, CompGUID, AxisPosition, CompType, RelativeItems, "
        "AddInfoItems, AttrIdentity, SectCode, DispName, Paramters, MainAttrGUID, SubCompType, RefGUID, [Index], Name, Unit, ItemType, "
        "Expression, ResultItems, ResultZengJias, ResultKouJians, CalResultType, UserEditResult, UnitType, MutiType, IsQD, Category, "
        "QdListIndex FROM ResultMappingTable_QD m, EngTable_QD g, FloorTable_QD f, ComponentTable_QD c, AttrTable_QD a, "
        "AttrRecordTable_QD r, ResultTable_QD s WHERE m.EngID=g.ID AND m.FloorID=f.ID AND m.ComponentID=c.ID AND m.AttrID=a.ID AND "
        "m.AttrRecordID=r.ID AND m.ResultID=s.ID";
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
            r.RefGUID = Col(s, 28), r.Index = Col(s, 29), r.Name = Col(s, 30), r.Unit = Col(s, 31), r.ItemType = sqlite3_column_int(s, 32);
            r.Expression = Col(s, 33);
        });
        const int rid = sqlite3_column_int(s, 6);
        auto it = results.find(rid);
        if (it == results.end()) {
            auto r = std::make_unique<ResultRow>();
            DecodeList(Col(s, 34), r->ResultItems), DecodeList(Col(s, 35), r->ResultZengJias), DecodeList(Col(s, 36), r->ResultKouJians);
            r->CalResultType = sqlite3_column_int(s, 37), DecodeUserEditResult(Col(s, 38), r->UserEditResult);
            r->UnitType = sqlite3_column_int(s, 39), r->MutiType = sqlite3_column_int(s, 40), r->IsQD = sqlite3_column_int(s, 41) != 0;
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

}  // namespace

int main()
{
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
    std::string rm = "rm -rf " + folder;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
