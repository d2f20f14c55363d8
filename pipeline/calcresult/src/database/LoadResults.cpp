/*
 * Loads calculation results into a CalResultSet: vectors of rows, and entries that tie one row of
 * each kind together by position. LoadJoin reads one wide join and takes a row in when its ID
 * first appears; LoadAllRows reads six tables whole and resolves the mapping rows in memory. Both
 * pass their entries through an EntrySink, which can also build the grouping index and hands it
 * over in Finish, after the last entry. The filter pieces start with AND, so they fit only behind
 * a statement that already has a WHERE.
 */
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "database/ResultIndex.h"
#include "database/RowIO.h"

namespace {

// Positions of the rows of one vector by ID; the first row of an ID wins.
class Positions {
public:
    template <class Rows, class GetId>
    void Fill(const Rows& rows, GetId id)
    {
        // emplace leaves an ID that is already there untouched: IDs 7, 9, 7 give 7 at 0 and 9 at
        // 1.
        for (std::size_t i = 0; i < rows.size(); ++i) m_at.emplace(id(rows[i]), static_cast<int>(i));
    }
    int Find(int id) const
    {
        auto it = m_at.find(id);
        return it == m_at.end() ? -1 : it->second;
    }
    void Add(int id, int position) { m_at.emplace(id, position); }

private:
    std::unordered_map<int, int> m_at;
};

// Starts from the rows the set already holds, so a second load into the same set reuses them. Each
// row a join appends later must be added here too, or its next appearance would be appended once
// more.
struct SetPositions {
    explicit SetPositions(const CalResultSet& set)
    {
        eng.Fill(set.Engs, [](const EngRow& r) { return r.ID; });
        floor.Fill(set.Floors, [](const FloorRow& r) { return r.ID; });
        component.Fill(set.Components, [](const ComponentRow& r) { return r.ID; });
        attr.Fill(set.Attrs, [](const AttrRow& r) { return r.ID; });
        record.Fill(set.AttrRecords, [](const AttrRecordRow& r) { return r.ID; });
        // An empty slot is entered under ID 0, as there is no row to ask, and it still counts as a
        // slot: with 7, empty, 9 the 9 is found at position 2.
        result.Fill(set.Results, [](const std::unique_ptr<ResultRow>& r) { return r ? r->ID : 0; });
    }
    Positions eng, floor, component, attr, record, result;
};

// A result row to read into, on the heap of its own: made with its fields' defaults, not cleared
// first (make_unique's value-initialization writes the row's bytes twice).
std::unique_ptr<ResultRow> NewResultRow() { return std::unique_ptr<ResultRow>(new ResultRow); }

// The row of `id` in `rows`, read from the cursor and appended when it is not there yet.
template <class Row, class Read>
int FindOrRead(std::vector<Row>& rows, Positions& at, int id, Read read)
{
    int position = at.Find(id);
    if (position >= 0) return position;
    // The row is read into a local first: if the read throws, neither the vector nor the position
    // table has changed and the two stay in step.
    Row row;
    row.ID = id;
    read(row);
    rows.push_back(std::move(row));
    position = static_cast<int>(rows.size() - 1);
    at.Add(id, position);
    return position;
}

// The entries a load appends to a set and, when the load builds it, the index that groups them.
class EntrySink {
public:
    EntrySink(CalResultSet& set, bool buildIndex) : m_set(set), m_build(buildIndex) {}
#ifndef QVRESULT_V1
    // The results' key fields as the load read them (by result position), or none: then they are
    // taken from the results.
    void TakeKeyFields(const std::vector<ResultKeyFields>* fields) { m_fields = fields; }
    // A result's key fields as it is read (its row then at hand).
    ResultKeyFields KeyFieldsOf(const ResultRow& r)
    {
        // The grade is a place in this sink's own m_index.Grades, so the fields are of use only to
        // the same sink. It is taken before the component type is known; InsertResultIndexEntry
        // drops it for types and records that take no grade.
        return {r.QdListIndex, r.IsQD, m_build ? ResultGradeOf(m_index, r) : -1};
    }
#endif
    void Add(const CalResultEntry& e)
    {
        m_set.Entries.push_back(e);
#ifndef QVRESULT_V1
        // The component and record are reached through the entry's positions, so their rows must
        // be in the set before the entry is added. The index stores positions in Entries, so
        // reordering Entries later would spoil the groups.
        if (m_build) {
            const int position = static_cast<int>(m_set.Entries.size() - 1);
            const int compType = m_set.Components[e.ComponentIndex].CompType;
            const AttrRecordRow& record = m_set.AttrRecords[e.AttrRecordIndex];
            if (m_fields)
                InsertResultIndexEntry(m_index, e, position, compType, record,
                                       (*m_fields)[static_cast<std::size_t>(e.ResultIndex)]);
            else InsertResultIndexEntry(m_index, e, position, compType, record, *m_set.Results[e.ResultIndex]);
        }
#endif
    }
    // Hands the index over to the set's groups and loose entries.
    void Finish()
    {
#ifndef QVRESULT_V1
        // Entries with equal keys become one group when one of them has IsQD set, and go to the
        // loose list otherwise: if 3 has it and 4 and 7 do not, the group is 3 with 4 and 7;
        // without 3 both are loose. The hand-over empties the index, so it comes once, after the
        // last Add.
        if (m_build) HandOverResultIndex(m_index, m_set.ResultGroups, m_set.LooseEntries);
#endif
    }

private:
    CalResultSet& m_set;
    [[maybe_unused]] bool m_build;
    // Not owned: the vector must outlive the last Add and hold one element for each row in
    // Results.
    const std::vector<ResultKeyFields>* m_fields = nullptr;
    ResultIndex m_index;
};

}  // namespace

struct CQVDMDatabaseOper::JoinColumns {
    // Where the mapping's columns stand in a cursor's rows.
    struct Mapping {
        explicit Mapping(const dblink::Cursor& c)
            : mapping(c.ColumnIndex(L"ID")), eng(c.ColumnIndex(L"EngID")), floor(c.ColumnIndex(L"FloorID")),
              component(c.ColumnIndex(L"ComponentID")), attr(c.ColumnIndex(L"AttrID")),
              record(c.ColumnIndex(L"AttrRecordID")), result(c.ColumnIndex(L"ResultID"))
        {}
        int mapping, eng, floor, component, attr, record, result;
    };
    // The flag is false here, where the row IDs come from the mapping's columns; LoadAllRows
    // passes true and takes the IDs from the rows it has read.
    explicit JoinColumns(const dblink::Cursor& c)
        : m(c), eng(c, false), floor(c, false), component(c, false), attr(c, false), record(c, false), result(c, false)
    {
#ifdef QVRESULT_V1
        attr.dispName = -1;  // the join's DispName is the component's
#endif
    }
    Mapping m;
    EngColumns eng;
    FloorColumns floor;
    ComponentColumns component;
    AttrColumns attr;
    AttrRecordColumns record;
    ResultColumns result;
};

// Keeps the positions of the latest statement only. The text alone is the key, so equal text must
// mean equal column order. The shared pointer lets a load go on with its positions when another
// statement replaces them here.
std::shared_ptr<const CQVDMDatabaseOper::JoinColumns> CQVDMDatabaseOper::JoinColumnsOf(const CString& sql,
                                                                                       const dblink::Cursor& c)
{
    {
        std::lock_guard<std::mutex> hold(m_joinColumnsLock);
        if (m_joinColumns && m_joinColumnsSql == sql) return m_joinColumns;
    }
    // Built outside the lock, so other loads do not wait for the lookups. Two threads may build
    // the same positions; the later copy is stored, and each thread goes on with its own.
    auto columns = std::make_shared<const JoinColumns>(c);  // a column that is not there throws
    std::lock_guard<std::mutex> hold(m_joinColumnsLock);
    m_joinColumnsSql = sql;
    m_joinColumns = columns;
    return columns;
}

// Ties the mapping to its six tables by ID, so a mapping row with a missing partner yields no row
// at all. The text ends inside the WHERE, without a semicolon, so callers can append further
// conditions.
CString CQVDMDatabaseOper::JoinSelectOf(const ResultTables& t)
{
#ifdef QVRESULT_V1
    const CString columns =
        Q(t.ResultMapping, L"ID") +
        L",[EngID],[FloorID],[ComponentID],[AttrID],[AttrRecordID],[ResultID],"
        L"[QDCode],[DECode],[QDName],[DEName],[OutDesignLevel],[NaturalLevel]," +
        Q(t.Floor, L"EngFloor") + L",[QualityFloor],[FloorUnderLevel],[FloorHeight],[CompGUID]," +
        Q(t.Component, L"DispName") + L",[AxisPosition],[CompIndex],[RelativeItems],[AddInfoItems]," +
        Q(t.Attr, L"AttrName") +
        L",[SectCode],[SectInfo],[Paramters],[IsQD],[QDIndex],[Index],[Name],[Unit],[UnitType],[MutiType],[ItemType],"
        L"[Expression],[ResultItems],[ResultZengJias],[ResultKouJians],[CalResultType],[UserEditResult]";
#else
    // ID is a column of each joined table and EngFloor of both floor and component, so they carry
    // a table name; bare, they would be ambiguous.
    const CString columns = Q(t.ResultMapping, L"ID") +
                            L",[EngID],[FloorID],[ComponentID],[AttrID],[AttrRecordID],[ResultID],"
                            L"[QDCode],[DECode],[QDName],[DEName],[OutDesignLevel],[NaturalLevel]," +
                            Q(t.Floor, L"EngFloor") +
                            L",[QualityFloor],[FloorUnderLevel],[FloorHeight],"
                            L"[CompGUID],[AxisPosition],[CompType],[RelativeItems],[AddInfoItems],"
                            L"[AttrIdentity],[SectCode],[SectInfo],[DispName],[Paramters],[MainAttrGUID],[SubCompType],"
                            L"[RefGUID],[Index],[Name],[Unit],[ItemType],[Expression],"
                            L"[ResultItems],[ResultZengJias],[ResultKouJians],[CalResultType],[UserEditResult],["
                            L"UnitType],[MutiType],[IsQD],"
                            L"[Category],[QdListIndex]";
#endif
    return CString::Formatted(
        L"SELECT %s FROM %s,%s,%s,%s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%s", columns,
        t.ResultMapping, t.Eng, t.Floor, t.Component, t.Attr, t.AttrRecord, t.Result, Q(t.ResultMapping, L"EngID"),
        Q(t.Eng, L"ID"), Q(t.ResultMapping, L"FloorID"), Q(t.Floor, L"ID"), Q(t.ResultMapping, L"ComponentID"),
        Q(t.Component, L"ID"), Q(t.ResultMapping, L"AttrID"), Q(t.Attr, L"ID"), Q(t.ResultMapping, L"AttrRecordID"),
        Q(t.AttrRecord, L"ID"), Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"));
}

// Empty when nothing is to be filtered. qdCode counts only when m_isQD is set, while deCode is
// applied either way.
CString CQVDMDatabaseOper::BuildCodeConditions(const CString& qdCode, const CString& deCode) const
{
    CString out;
    if (m_isQD && IsFilterValue(qdCode)) out += L" AND " + Q(m_tables.Eng, L"QDCode") + L"=" + SqlText(qdCode);
    if (IsFilterValue(deCode)) out += L" AND " + Q(m_tables.Eng, L"DECode") + L"=" + SqlText(deCode);
    return out;
}

#ifdef QVRESULT_V1
// Zero or a negative code adds no condition: qdCode 3 with deCode 0 filters on QDCode alone.
CString CQVDMDatabaseOper::BuildIntCodeConditions(int qdCode, int deCode) const
{
    CString out;
    if (qdCode > 0) out += CString::Formatted(L" AND %s=%d", Q(m_tables.Eng, L"QDCode"), qdCode);
    if (deCode > 0) out += CString::Formatted(L" AND %s=%d", Q(m_tables.Eng, L"DECode"), deCode);
    return out;
}

bool CQVDMDatabaseOper::LoadFloorResults(const std::vector<CString>& floors, CalResultSet& set)
{
    CString sql = BuildResultJoinSelect();
    CString in;
    if (BuildTextInList(floors, m_tables.Component, L"EngFloor", in)) sql += L" AND " + in;
    return LoadJoin(sql + L";", set, false, nullptr);
}

bool CQVDMDatabaseOper::LoadComponentResults(const std::vector<CString>& compGuids, const CString& floor, int qdCode,
                                             int deCode, CalResultSet& set)
{
    return LoadComponentJoin(BuildResultJoinSelect() + BuildIntCodeConditions(qdCode, deCode), compGuids, floor, set,
                             false);
}

namespace {

bool IsBeamPath(const CString& compIndex)
{
    for (const wchar_t* path : {L"L\\KL", L"L\\CL", L"L\\DL", L"L\\QL", L"L\\GL"})
        if (compIndex == path) return true;
    return false;
}

// The first type-4 tie of a component: the component (First) on a floor (Second) it belongs to.
const RelativeItem* FirstFloorTie(const std::vector<RelativeItem>& items)
{
    for (const auto& item : items)
        if (item.Type == 4) return &item;
    return nullptr;
}

}  // namespace

// Loads the components asked for, then, if the set has beams and a floor is given, also those
// whose first type-4 tie names one of these beams on that floor. Both loads append to the same
// set, so the rows they share are held once.
bool CQVDMDatabaseOper::LoadResultsByComponents(const std::vector<CString>& compGuids, const CString& floor, int qdCode,
                                                int deCode, CalResultSet& set)
{
    if (!LoadComponentResults(compGuids, floor, qdCode, deCode, set)) return false;
    std::set<CString> beams;
    for (const auto& component : set.Components)
        if (IsBeamPath(component.CompIndex)) beams.insert(component.CompGUID);
    if (beams.empty() || floor.empty()) return true;

    // The components elsewhere that the beams hold on this floor.
    const ResultTables& t = m_tables;
    // LIKE is only a coarse sieve: for floor F2 the pattern is %4~~F2%, which also matches 14~~F2
    // and 4~~F20. The decoded items are therefore compared exactly below.
    const CString sql =
        CString::Formatted(L"SELECT %s, %s FROM %s,%s,%s WHERE %s=%s AND %s=%s AND %s LIKE '%%%d~~%s%%' ESCAPE '\\'",
                           Q(t.Component, L"CompGUID"), Q(t.Component, L"RelativeItems"), t.Component, t.ResultMapping,
                           t.Eng, Q(t.ResultMapping, L"EngID"), Q(t.Eng, L"ID"), Q(t.ResultMapping, L"ComponentID"),
                           Q(t.Component, L"ID"), Q(t.Component, L"RelativeItems"), 4, LikeText(floor)) +
        BuildIntCodeConditions(qdCode, deCode) + L";";
    std::vector<CString> tied;
    {
        OperationFrame frame(*this);
        if (!frame) return false;
        if (auto c = OpenRecordset(frame.Conn(), sql)) {
            for (; !c->IsEOF(); c->MoveNext()) {
                std::vector<RelativeItem> items;
                DecodeList(ReadText(*c, 1), items);
                const RelativeItem* tie = FirstFloorTie(items);
                if (tie && tie->Second == floor && beams.count(tie->First)) tied.push_back(ReadText(*c, 0));
            }
        }
    }
    if (tied.empty()) return true;
    // No floor is passed, since a condition on this floor would shut out components that stand on
    // others.
    return LoadComponentResults(tied, L"", qdCode, deCode, set);
}

bool CQVDMDatabaseOper::LoadRelatedResults(const CString& compGuid, const CString& floor, int qdCode, int deCode,
                                           CalResultSet& set)
{
    // Both texts are parts of the pattern, so an empty one is refused before a statement is built.
    // Floor F2 and component G1 give %4~~F2~~G1~~%, where the closing separator keeps G1 from
    // matching G10.
    if (compGuid.empty() || floor.empty()) return false;
    const CString sql =
        BuildResultJoinSelect() + BuildIntCodeConditions(qdCode, deCode) +
        CString::Formatted(L" AND %s LIKE '%%%d~~%s~~%s~~%%' ESCAPE '\\';", Q(m_tables.Component, L"RelativeItems"), 4,
                           LikeText(floor), LikeText(compGuid));
    return LoadJoin(sql, set, false, nullptr);
}

#else
bool CQVDMDatabaseOper::LoadFloorResults(const std::vector<CString>& floors, const CString& qdCode,
                                         const CString& deCode, CalResultSet& set, bool buildIndex)
{
    // The floors as the statement's places: a load of another floor takes the same statement again.
    CString sql = BuildResultJoinSelect() + BuildCodeConditions(qdCode, deCode);
    SqlArgs args;
    CString in;
    if (BuildTextInList(floors, m_tables.Component, L"EngFloor", in, &args)) sql += L" AND " + in;
    return LoadJoin(sql + L";", set, buildIndex, nullptr, args);
}

bool CQVDMDatabaseOper::LoadResultsByComponents(const std::vector<CString>& compGuids, const CString& floor,
                                                const CString& qdCode, const CString& deCode, CalResultSet& set,
                                                bool buildIndex)
{
    return LoadComponentJoin(BuildResultJoinSelect() + BuildCodeConditions(qdCode, deCode), compGuids, floor, set,
                             buildIndex);
}

#endif

bool CQVDMDatabaseOper::LoadComponentJoin(CString sql, const std::vector<CString>& compGuids, const CString& floor,
                                          CalResultSet& set, bool buildIndex)
{
    if (!floor.empty()) sql += L" AND " + Q(m_tables.Component, L"EngFloor") + L"=" + SqlText(floor);
    // A long list is filtered in memory rather than written into the statement.
    constexpr std::size_t kListedInStatement = 10000;
    // 9999 GUIDs are still written into the statement; from 10000 on LoadJoin tests each row
    // against the set instead.
    if (compGuids.size() < kListedInStatement) {
        CString in;
        if (BuildTextInList(compGuids, m_tables.Component, L"CompGUID", in)) sql += L" AND " + in;
        return LoadJoin(sql + L";", set, buildIndex, nullptr);
    }
    const std::set<CString> only(compGuids.begin(), compGuids.end());
    return LoadJoin(sql + L";", set, buildIndex, &only);
}

// Turns each row of the join into one entry. In an empty set, rows with ResultIDs 8, 8, 9 give two
// result rows and three entries with ResultIndex 0, 0, 1. After an error the rows read so far stay
// in the set and no groups are handed over, so a false return can mean an incomplete set.
bool CQVDMDatabaseOper::LoadJoin(const CString& sql, CalResultSet& set, [[maybe_unused]] bool buildIndex,
                                 const std::set<CString>* only, const SqlArgs& args)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    int version = -1;
    if (!ReadDbVersion(frame.Conn(), version)) return false;
    EntrySink entries(set, buildIndex);
    // A join that cannot be read (a table that is no table, a value past the reader's length) fails
    // the load: it is no load without rows.
    auto c = OpenRecordset(frame.Conn(), sql, args);
    if (!c) return false;
    try {
        SetPositions at(set);
        // Looked up inside the try, so that a missing column ends as a failed load and does not
        // escape to the caller.
        const std::shared_ptr<const JoinColumns> columns = JoinColumnsOf(sql, *c);
        const JoinColumns::Mapping& m = columns->m;
        const EngColumns& engColumns = columns->eng;
        const FloorColumns& floorColumns = columns->floor;
        const ComponentColumns& componentColumns = columns->component;
        const AttrColumns& attrColumns = columns->attr;
        const AttrRecordColumns& recordColumns = columns->record;
        const ResultColumns& resultColumns = columns->result;
        for (; !c->IsEOF(); c->MoveNext()) {
            CalResultEntry e;
            e.EngIndex = FindOrRead(set.Engs, at.eng, ReadInt(*c, m.eng),
                                    [&](EngRow& r) { ReadEngRow(*c, engColumns, r, version, m_isQD); });
            e.FloorIndex = FindOrRead(set.Floors, at.floor, ReadInt(*c, m.floor),
                                      [&](FloorRow& r) { ReadFloorRow(*c, floorColumns, r); });
            e.ComponentIndex = FindOrRead(set.Components, at.component, ReadInt(*c, m.component),
                                          [&](ComponentRow& r) { ReadComponentRow(*c, componentColumns, r); });
            // The GUID is known only once the component row is read, so the test stands here. A
            // skipped row leaves its engineering, floor and component rows in the set, but adds no
            // entry and no attribute, record or result row.
            if (only && !only->count(set.Components[e.ComponentIndex].CompGUID)) continue;
            e.AttrIndex = FindOrRead(set.Attrs, at.attr, ReadInt(*c, m.attr),
                                     [&](AttrRow& r) { ReadAttrRow(*c, attrColumns, r); });
            e.AttrRecordIndex = FindOrRead(set.AttrRecords, at.record, ReadInt(*c, m.record),
                                           [&](AttrRecordRow& r) { ReadAttrRecordRow(*c, recordColumns, r); });
            const int rid = ReadInt(*c, m.result);
            e.ResultIndex = at.result.Find(rid);
            // These are FindOrRead's steps written out, since Results holds pointers: the row is
            // filled on the heap and only its pointer moves into the vector. A throwing read again
            // leaves vector and positions unchanged.
            if (e.ResultIndex < 0) {
                auto r = NewResultRow();
                r->ID = rid;
                ReadResultRow(*c, resultColumns, *r);
                set.Results.push_back(std::move(r));
                e.ResultIndex = static_cast<int>(set.Results.size() - 1);
                at.result.Add(rid, e.ResultIndex);
            }
            e.MappingID = static_cast<uint32_t>(c->GetInt(m.mapping));
            entries.Add(e);
        }
    } catch (const dblink::DbError& e) {
        Failed(e.Description());
        return false;
    }
    entries.Finish();
    return true;
}

#ifdef QVRESULT_V1
bool CQVDMDatabaseOper::LoadResultData(CalResultSet& set, bool ordered) { return LoadAllRows(set, {}, ordered, false); }
#else
bool CQVDMDatabaseOper::LoadResultData(CalResultSet& set, const CString& qdCode, const CString& deCode, bool ordered,
                                       bool buildIndex)
{
    // The index is built only when m_isQD is set; otherwise the caller's flag has no effect.
    return LoadAllRows(set, BuildCodeConditions(qdCode, deCode), ordered, buildIndex && m_isQD);
}
#endif

// Turns the mapping's IDs into positions counted from the first row read here, so the set's row
// vectors must be empty at the call: with 3 floors already in it, each FloorIndex would point 3
// rows too low. The codes narrow the mapping rows, not the six tables.
bool CQVDMDatabaseOper::LoadAllRows(CalResultSet& set, const CString& codes, bool ordered, [[maybe_unused]] bool index)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    int version = -1;
    if (!ReadDbVersion(conn, version)) return false;
    const ResultTables& t = m_tables;

    // The six tables whole, in ID order; a table that cannot be read fails the load. Each table's IDs
    // are kept beside its rows, in a plain array the mapping rows are looked up in (not the rows
    // themselves, a result's each on the heap of its own).
    bool readable = true;
    std::vector<int> engIds, floorIds, componentIds, attrIds, recordIds, resultIds;
    EntrySink entries(set, index);
#ifndef QVRESULT_V1
    std::vector<ResultKeyFields> resultKeys;
#endif
    auto readAll = [&](const CString& table, auto read) {
        // Once a table fails, readable stays false and later tables are not opened. The callback
        // runs first with true, before the end test, to look up the columns, then with false for
        // each row; an empty table is therefore no failure.
        auto c = readable ? OpenRecordset(conn, L"SELECT * FROM " + table + L" ORDER BY ID") : nullptr;
        readable = c != nullptr;
        if (c)
            for (read(*c, true); !c->IsEOF(); c->MoveNext()) read(*c, false);
    };
    try {
        std::unique_ptr<EngColumns> ek;
        readAll(t.Eng, [&](dblink::Cursor& c, bool first) {
            if (first) return void(ek = std::make_unique<EngColumns>(c, true));
            set.Engs.emplace_back();
            ReadEngRow(c, *ek, set.Engs.back(), version, m_isQD);
            // The ID is copied after the read, which fills it in. Row and ID are appended in the
            // same call, so an index into one array fits the other.
            engIds.push_back(set.Engs.back().ID);
        });
        std::unique_ptr<FloorColumns> fk;
        readAll(t.Floor, [&](dblink::Cursor& c, bool first) {
            if (first) return void(fk = std::make_unique<FloorColumns>(c, true));
            set.Floors.emplace_back();
            ReadFloorRow(c, *fk, set.Floors.back());
            floorIds.push_back(set.Floors.back().ID);
        });
        std::unique_ptr<ComponentColumns> ck;
        readAll(t.Component, [&](dblink::Cursor& c, bool first) {
            if (first) return void(ck = std::make_unique<ComponentColumns>(c, true));
            set.Components.emplace_back();
            ReadComponentRow(c, *ck, set.Components.back());
            componentIds.push_back(set.Components.back().ID);
        });
        std::unique_ptr<AttrColumns> ak;
        readAll(t.Attr, [&](dblink::Cursor& c, bool first) {
            if (first) return void(ak = std::make_unique<AttrColumns>(c, true));
            set.Attrs.emplace_back();
            ReadAttrRow(c, *ak, set.Attrs.back());
            attrIds.push_back(set.Attrs.back().ID);
        });
        std::unique_ptr<AttrRecordColumns> rk;
        readAll(t.AttrRecord, [&](dblink::Cursor& c, bool first) {
            if (first) return void(rk = std::make_unique<AttrRecordColumns>(c, true));
            set.AttrRecords.emplace_back();
            ReadAttrRecordRow(c, *rk, set.AttrRecords.back());
            recordIds.push_back(set.AttrRecords.back().ID);
        });
        std::unique_ptr<ResultColumns> sk;
        readAll(t.Result, [&](dblink::Cursor& c, bool first) {
            if (first) return void(sk = std::make_unique<ResultColumns>(c, true));
            set.Results.push_back(NewResultRow());
            ReadResultRow(c, *sk, *set.Results.back());
            resultIds.push_back(set.Results.back()->ID);
#ifndef QVRESULT_V1
            resultKeys.push_back(entries.KeyFieldsOf(*set.Results.back()));
#endif
        });
    } catch (const dblink::DbError& e) {
        Failed(e.Description());
        return false;
    }
    if (!readable) return false;

    CString sql;
    // The ordered form joins all the tables because its sort columns are in floor, attribute and
    // record. It selects only the mapping's columns, as the rows themselves are already in memory.
    if (ordered) {
        sql = CString::Formatted(
            L"SELECT %s,%s,%s,%s,%s,%s,%s FROM %s,%s,%s,%s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s AND "
            L"%s=%s AND %s=%s",
            Q(t.ResultMapping, L"ID"), Q(t.ResultMapping, L"EngID"), Q(t.ResultMapping, L"FloorID"),
            Q(t.ResultMapping, L"ComponentID"), Q(t.ResultMapping, L"AttrID"), Q(t.ResultMapping, L"AttrRecordID"),
            Q(t.ResultMapping, L"ResultID"), t.ResultMapping, t.Eng, t.Floor, t.Component, t.Attr, t.AttrRecord,
            t.Result, Q(t.ResultMapping, L"EngID"), Q(t.Eng, L"ID"), Q(t.ResultMapping, L"FloorID"), Q(t.Floor, L"ID"),
            Q(t.ResultMapping, L"ComponentID"), Q(t.Component, L"ID"), Q(t.ResultMapping, L"AttrID"), Q(t.Attr, L"ID"),
            Q(t.ResultMapping, L"AttrRecordID"), Q(t.AttrRecord, L"ID"), Q(t.ResultMapping, L"ResultID"),
            Q(t.Result, L"ID"));
        sql += codes + CString::Formatted(L" ORDER BY %s,%s,%s;", Q(t.Floor, L"QualityFloor"), Q(t.Attr, L"DispName"),
                                          Q(t.AttrRecord, L"Name"));
    } else {
#ifdef QVRESULT_V1
        sql = L"SELECT * FROM " + t.ResultMapping;
#else
        sql = L"SELECT " + Q(t.ResultMapping, L"ID") +
              L",[EngID],[FloorID],[ComponentID],[AttrID],[AttrRecordID],[ResultID] FROM " + t.ResultMapping;
        // The engineering table joins in only for a code filter; its link also supplies the WHERE
        // that the codes are appended to.
        if (!codes.empty())
            sql += L"," + t.Eng + L" WHERE " + Q(t.ResultMapping, L"EngID") + L"=" + Q(t.Eng, L"ID") + codes;
        sql += L" ORDER BY " + Q(t.ResultMapping, L"ID") + L";";
#endif
    }

    // The IDs are in ascending order: a key is where the IDs counted from the first would put it (the
    // IDs of a table without gaps), or found by bisection.
    auto find = [](const std::vector<int>& ids, int id) {
        if (ids.empty()) return -1;
        // Widened to 64 bits so the difference of two ints cannot overflow. With IDs 5, 6, 7, 9:
        // ID 7 gives guess 2, which fits; ID 9 gives 4, past the end, and bisection finds 3; ID 8
        // lands on 9, and bisection ends in -1.
        const long long guess = static_cast<long long>(id) - ids.front();
        if (guess >= 0 && guess < static_cast<long long>(ids.size()) && ids[static_cast<std::size_t>(guess)] == id)
            return static_cast<int>(guess);
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        return at != ids.end() && *at == id ? static_cast<int>(at - ids.begin()) : -1;
    };
#ifndef QVRESULT_V1
    entries.TakeKeyFields(&resultKeys);
#endif
    auto c = OpenRecordset(conn, sql);
    if (!c) return false;
    try {
        const JoinColumns::Mapping m(*c);
        for (; !c->IsEOF(); c->MoveNext()) {
            CalResultEntry e;
            // A mapping row whose partner is missing from a table is dropped without failing the
            // load, just as the joined statement yields no row for it.
            if ((e.EngIndex = find(engIds, ReadInt(*c, m.eng))) < 0) continue;
            if ((e.FloorIndex = find(floorIds, ReadInt(*c, m.floor))) < 0) continue;
            if ((e.ComponentIndex = find(componentIds, ReadInt(*c, m.component))) < 0) continue;
            if ((e.AttrIndex = find(attrIds, ReadInt(*c, m.attr))) < 0) continue;
            if ((e.AttrRecordIndex = find(recordIds, ReadInt(*c, m.record))) < 0) continue;
            if ((e.ResultIndex = find(resultIds, ReadInt(*c, m.result))) < 0) continue;
            e.MappingID = static_cast<uint32_t>(c->GetInt(m.mapping));
            entries.Add(e);
        }
    } catch (const dblink::DbError& e) {
        Failed(e.Description());
        return false;
    }
    entries.Finish();
    return true;
}
