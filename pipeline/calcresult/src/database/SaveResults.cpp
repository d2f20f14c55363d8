/*
 * Writes a result set into seven tables, one transaction for each, and gives the set's rows the
 * IDs they have in the database. SaveResultData first checks that the positions in the entries are
 * valid, so the later steps index the vectors without a check. Engineering rows, floors,
 * components and attribute sets reuse equal stored rows, as attribute records do outside
 * QVRESULT_V1; results and mapping rows are added on each save. The mapping step has to come last,
 * because it writes the IDs the six steps before it left in the rows. A failed step ends the save,
 * and the steps already committed remain.
 */
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "database/RowIO.h"
#include "os/DebugOutput.h"
#include "tool/ComTool.h"

namespace {

// The levels 3.0 and 3.0005 count as equal, 3.0 and 3.002 do not. Equality of this kind does not
// carry over from pair to pair, so which stored row is reused depends on the order of the search.
// A NaN equals nothing.
bool Within(double a, double b) { return std::fabs(a - b) < 0.001; }

// A position of -1 fails on its sign, before the cast would turn it into a huge number; with an
// empty vector no position passes.
template <class T>
bool InRange(int position, const std::vector<T>& rows)
{
    return position >= 0 && static_cast<std::size_t>(position) < rows.size();
}

// Every position of every entry names an element of its vector (and a result that exists).
bool EntriesInRange(const CalResultSet& set)
{
    for (const auto& e : set.Entries) {
        // The order matters for the results: the pointer is looked at only after its position has
        // passed. A null result that no entry names is no error, since PresentRows leaves it out.
        if (!InRange(e.EngIndex, set.Engs) || !InRange(e.FloorIndex, set.Floors) ||
            !InRange(e.ComponentIndex, set.Components) || !InRange(e.AttrIndex, set.Attrs) ||
            !InRange(e.AttrRecordIndex, set.AttrRecords) || !InRange(e.ResultIndex, set.Results) ||
            !set.Results[e.ResultIndex])
            return false;
    }
    return true;
}

// Valid only right after an insertion on the same connection; a further insertion in between would
// give the ID of another row.
int NewId(dblink::Connection& conn) { return static_cast<int>(conn.LastInsertId()); }

// Rows of a table without reuse rules are inserted kBatchRows to a statement: SQLite's work of a
// step (the statement's start and end) is then paid once a batch. The rows of one statement are
// numbered one after another (AUTOINCREMENT: the highest ID so far plus one, row by row), so the
// batch's IDs are those up to the last one inserted. The rows left over go one at a time.
constexpr std::size_t kBatchRows = 16;

// For two columns and two rows the text ends in "VALUES (?, ?), (?, ?)". columnCount must equal
// the number of names in columns, since both the question marks and the places in InsertInBatches
// are counted from it.
CString InsertText(const CString& table, const wchar_t* columns, int columnCount, std::size_t rows)
{
    CString sql = L"INSERT INTO " + table + L" (" + columns + L") VALUES ";
    for (std::size_t r = 0; r < rows; ++r) {
        sql += r ? L", (" : L"(";
        for (int c = 0; c < columnCount; ++c) sql += c ? L", ?" : L"?";
        sql += L")";
    }
    return sql;
}

// bind(statement, place before the row's first, row) binds one row; stored(row, id) is told its ID.
template <class Row, class Bind, class Stored>
void InsertInBatches(dblink::Connection& conn, const CString& table, const wchar_t* columns, int columnCount,
                     const std::vector<Row*>& rows, Bind bind, Stored stored)
{
    // The division cuts down to whole batches: of 35 rows, 32 go in two statements of 16 and the
    // last 3 go singly.
    const std::size_t whole = rows.size() / kBatchRows * kBatchRows;
    if (whole > 0) {
        auto batch = conn.Prepare(InsertText(table, columns, columnCount, kBatchRows));
        for (std::size_t i = 0; i < whole; i += kBatchRows) {
            // Each row of the batch has its own stretch of places: with 10 columns the third row
            // (k = 2) gets 20 and binds places 21 to 30. The callback adds 1 and up to this
            // number, because SQLite counts places from 1.
            for (std::size_t k = 0; k < kBatchRows; ++k) bind(*batch, static_cast<int>(k) * columnCount, *rows[i + k]);
            batch->Execute();
            // Only the last ID is asked for and the others are counted back: if it is 116, the row
            // at k = 0 has 101 and the row at k = 15 has 116. This holds only while nothing else
            // inserts into the table between the rows of the statement.
            const int last = NewId(conn);
            for (std::size_t k = 0; k < kBatchRows; ++k)
                stored(*rows[i + k], last - static_cast<int>(kBatchRows - 1 - k));
        }
    }
    // Leaves before the single-row statement is prepared when no row is left over, which covers an
    // empty list too.
    if (whole == rows.size()) return;
    auto single = conn.Prepare(InsertText(table, columns, columnCount, 1));
    for (std::size_t i = whole; i < rows.size(); ++i) {
        bind(*single, 0, *rows[i]);
        single->Execute();
        stored(*rows[i], NewId(conn));
    }
}

// The results that are there, in order.
std::vector<ResultRow*> PresentRows(const std::vector<std::unique_ptr<ResultRow>>& rows)
{
    // The pointers belong to the set's unique_ptrs and stay valid while that vector keeps them.
    // Leaving out nulls shifts the places in this list, which does no harm: the ID is written into
    // the result itself, and the mapping step goes by the position in the set.
    std::vector<ResultRow*> present;
    present.reserve(rows.size());
    for (const auto& row : rows)
        if (row) present.push_back(row.get());
    return present;
}

// The texts of a row's list columns, encoded one at a time as UTF-8 into a buffer that a step keeps
// from row to row; a bound text is taken by the statement when it is bound.
class ListTexts {
public:
    // The view shows the shared buffer and is overwritten by the next call of any method here, so
    // bind it before asking for another text. Two views held at once would not both be right.
    template <class T>
    std::string_view List(const std::vector<T>& list)
    {
        m_text.clear();
        AppendList(m_text, list);
        return m_text.bytes;
    }
    template <class T>
    std::string_view Element(const T& element)
    {
        m_text.clear();
        AppendElement(m_text, element);
        return m_text.bytes;
    }
#ifndef QVRESULT_V1
    // Takes the whole row, as DecodeCategory does when ReadResultRow reads the column back.
    std::string_view Category(const ResultRow& row)
    {
        m_text.clear();
        AppendCategory(m_text, row);
        return m_text.bytes;
    }
#endif
    std::string_view UserEdits(const ResultRow& row)
    {
        m_text.clear();
        AppendUserEditResult(m_text, row.UserEditResult);
        return m_text.bytes;
    }

private:
    Utf8Text m_text;
};

// The five columns every layout's result row starts with, from the statement's place `at` + 1.
void BindResultRowHead(dblink::Statement& s, int at, const ResultRow& row, ListTexts& lists)
{
    s.BindUtf8(at + 1, lists.List(row.ResultItems));
    s.BindUtf8(at + 2, lists.List(row.ResultZengJias));
    s.BindUtf8(at + 3, lists.List(row.ResultKouJians));
    s.BindInt(at + 4, row.CalResultType);
    if (AreAllTextsEmpty(row.UserEditResult)) s.BindNull(at + 5);  // the column keeps no edit
    else s.BindUtf8(at + 5, lists.UserEdits(row));
}

// One step of the save is one transaction: its rows are committed together; a failure rolls the
// step back and ends the save, the steps before stay stored.
using Step = dblink::Transaction;

// Gives each row the ID of the first equal stored row, or adds it. A stored row is never changed
// here: if any compared field differs, a new row results.
void SaveEngRows(dblink::Connection& conn, const CString& table, bool isQD, std::vector<EngRow>& rows)
{
    // The stored rows, and those this step adds, in table order: the first equal one is reused.
    std::vector<EngRow> stored;
    {
        // The order by ID makes the first match the row with the lowest ID. The block closes the
        // cursor before the step starts to write to the same table.
        auto c = conn.OpenCursor(L"SELECT * FROM " + table + L" ORDER BY ID");
        EngColumns k(*c, true);
        for (; !c->IsEOF(); c->MoveNext()) {
            EngRow r;
            ReadEngRow(*c, k, r, kNewestDbVersion, isQD);
            stored.push_back(std::move(r));
        }
    }
    auto insert = conn.Prepare(
        L"INSERT INTO " + table +
        L" ([QDCode], [DECode], [QDName], [DEName], [OutDesignLevel], [NaturalLevel]) VALUES (?, ?, ?, ?, ?, ?)");
    for (auto& row : rows) {
        // Cut before the comparison, because the table holds the cut form: a longer name would
        // otherwise never match its own stored row and would be added again on each save.
        const CString qdName = StoredName(row.QDName), deName = StoredName(row.DEName);
        // Points into stored, which may move its elements when a row is added at the end of the
        // loop. The pointer is therefore used only before that and starts as null for each row.
        const EngRow* found = nullptr;
        // The stored rows all belong to the kind isQD names, so a row of the other kind is not
        // compared with them and is added.
        if (row.IsQD == isQD) {
            for (const auto& s : stored) {
                if (row.QDCode == s.QDCode && row.DECode == s.DECode && Within(row.OutDesignLevel, s.OutDesignLevel) &&
                    Within(row.NaturalLevel, s.NaturalLevel) && qdName == s.QDName && deName == s.DEName) {
                    found = &s;
                    break;
                }
            }
        }
        if (found) {
            row.ID = found->ID;
            continue;
        }
        insert->BindText(1, row.QDCode);
        insert->BindText(2, row.DECode);
        insert->BindText(3, qdName);
        insert->BindText(4, deName);
        insert->BindDouble(5, row.OutDesignLevel);
        insert->BindDouble(6, row.NaturalLevel);
        insert->Execute();
        row.ID = NewId(conn);
        // The copy takes the form the row would have if read back, with cut names and this table's
        // kind, so that a later equal row of the set finds it. The set's own row keeps its full
        // names.
        EngRow s = row;
        s.QDName = qdName;
        s.DEName = deName;
        s.IsQD = isQD;
        stored.push_back(std::move(s));
    }
}

// Works like SaveEngRows, without names to cut: two floors of the set with equal texts and the
// heights 3.0 and 3.0004 end up with one ID.
void SaveFloorRows(dblink::Connection& conn, const CString& table, std::vector<FloorRow>& rows)
{
    std::vector<FloorRow> stored;
    {
        auto c = conn.OpenCursor(L"SELECT * FROM " + table + L" ORDER BY ID");
        FloorColumns k(*c, true);
        for (; !c->IsEOF(); c->MoveNext()) {
            FloorRow r;
            ReadFloorRow(*c, k, r);
            stored.push_back(std::move(r));
        }
    }
    auto insert = conn.Prepare(L"INSERT INTO " + table +
                               L" ([EngFloor], [QualityFloor], [FloorUnderLevel], [FloorHeight]) VALUES (?, ?, ?, ?)");
    for (auto& row : rows) {
        const FloorRow* found = nullptr;
        for (const auto& s : stored) {
            if (row.EngFloor == s.EngFloor && row.QualityFloor == s.QualityFloor &&
                Within(row.FloorUnderLevel, s.FloorUnderLevel) && Within(row.FloorHeight, s.FloorHeight)) {
                found = &s;
                break;
            }
        }
        if (found) {
            row.ID = found->ID;
            continue;
        }
        insert->BindText(1, row.EngFloor);
        insert->BindText(2, row.QualityFloor);
        insert->BindDouble(3, row.FloorUnderLevel);
        insert->BindDouble(4, row.FloorHeight);
        insert->Execute();
        row.ID = NewId(conn);
        // Added after the ID is set, since a later equal floor takes its ID from this copy.
        stored.push_back(row);
    }
}

#ifdef QVRESULT_V1
// Components are known by type path and GUID, attribute sets by name; a record has no key of its
// own in this schema, so every record is added.
void SaveComponentRows(dblink::Connection& conn, const CString& table, std::vector<ComponentRow>& rows)
{
    std::map<std::pair<CString, CString>, int> index;  // (type path, GUID) of the stored rows; the first wins
    {
        auto c = conn.OpenCursor(L"SELECT [ID], [CompGUID], [CompIndex] FROM " + table + L" ORDER BY ID");
        const int id = c->ColumnIndex(L"ID"), guid = c->ColumnIndex(L"CompGUID"), type = c->ColumnIndex(L"CompIndex");
        for (; !c->IsEOF(); c->MoveNext())
            index.emplace(std::make_pair(ReadText(*c, type), ReadText(*c, guid)), ReadInt(*c, id));
    }
    // EngFloor is not among the updated columns, so a component found again keeps the floor it was
    // first stored with. The ID is the last place, 6.
    auto update = conn.Prepare(
        L"UPDATE " + table +
        L" SET [DispName]=?, [AxisPosition]=?, [CompIndex]=?, [RelativeItems]=?, [AddInfoItems]=? WHERE [ID]=?");
    auto insert = conn.Prepare(
        L"INSERT INTO " + table +
        L" ([EngFloor], [CompGUID], [DispName], [AxisPosition], [CompIndex], [RelativeItems], [AddInfoItems]) "
        L"VALUES (?, ?, ?, ?, ?, ?, ?)");
    ListTexts lists;
    for (auto& row : rows) {
        // The index holds only rows stored before this step; those inserted below do not enter it.
        // Two rows of the set with one stored key both update that row, and the later one's values
        // remain.
        auto found = index.find(std::make_pair(row.CompIndex, row.CompGUID));
        if (found != index.end()) {
            row.ID = found->second;
            update->BindText(1, row.DispName);
            update->BindText(2, row.AxisPosition);
            update->BindText(3, row.CompIndex);
            update->BindUtf8(4, lists.List(row.RelativeItems));
            update->BindUtf8(5, lists.List(row.AddInfoItems));
            update->BindInt(6, row.ID);
            if (update->Execute() == 1) continue;  // else gone: added anew
        }
        insert->BindText(1, row.EngFloor);
        insert->BindText(2, row.CompGUID);
        insert->BindText(3, row.DispName);
        insert->BindText(4, row.AxisPosition);
        insert->BindText(5, row.CompIndex);
        insert->BindUtf8(6, lists.List(row.RelativeItems));
        insert->BindUtf8(7, lists.List(row.AddInfoItems));
        insert->Execute();
        row.ID = NewId(conn);
    }
}

// The update and the insertion list these columns in the same order, so both can be bound here.
// The ID of the update is place 6 and is bound by the caller.
void BindAttr(dblink::Statement& s, const AttrRow& row, ListTexts& lists)
{
    s.BindText(1, row.AttrName);
    s.BindInt(2, row.SectCode);
    s.BindText(3, row.SectInfo);
    s.BindText(4, row.DispName);
    s.BindUtf8(5, lists.List(row.Paramters));
}

void SaveAttrRows(dblink::Connection& conn, const CString& table, std::vector<AttrRow>& rows)
{
    // stored answers for names that were in the table before the step, batch for names the step
    // has added. The difference shows with a repeated name: after an insertion the repeat only
    // takes the ID, so the first row's fields stay, whereas a repeat of a stored name updates that
    // row again.
    std::map<CString, int> stored, batch;
    {
        auto c = conn.OpenCursor(L"SELECT [ID], [AttrName] FROM " + table + L" ORDER BY ID");
        const int id = c->ColumnIndex(L"ID"), name = c->ColumnIndex(L"AttrName");
        for (; !c->IsEOF(); c->MoveNext()) stored.emplace(ReadText(*c, name), ReadInt(*c, id));
    }
    auto update =
        conn.Prepare(L"UPDATE " + table +
                     L" SET [AttrName]=?, [SectCode]=?, [SectInfo]=?, [DispName]=?, [Paramters]=? WHERE [ID]=?");
    auto insert =
        conn.Prepare(L"INSERT INTO " + table +
                     L" ([AttrName], [SectCode], [SectInfo], [DispName], [Paramters]) VALUES (?, ?, ?, ?, ?)");
    ListTexts lists;
    for (auto& row : rows) {
        // Asked before stored: when a stored row was gone and its name was added anew, stored
        // still has the old ID and only batch has the right one.
        auto inBatch = batch.find(row.AttrName);
        if (inBatch != batch.end()) {
            row.ID = inBatch->second;
            continue;
        }
        auto inStore = stored.find(row.AttrName);
        if (inStore != stored.end()) {
            row.ID = inStore->second;
            BindAttr(*update, row, lists);
            update->BindInt(6, row.ID);
            // The count of changed rows tells whether the ID still exists. With none changed, the
            // row falls through to the insertion, which replaces the ID set above.
            if (update->Execute() == 1) continue;
        }
        BindAttr(*insert, row, lists);
        insert->Execute();
        row.ID = NewId(conn);
        batch.emplace(row.AttrName, row.ID);
    }
}

void SaveAttrRecordRows(dblink::Connection& conn, const CString& table, std::vector<AttrRecordRow>& rows)
{
    auto insert = conn.Prepare(AttrRecordInsertText(table));
    for (auto& row : rows) {
        BindAttrRecord(*insert, row);
        insert->Execute();
        row.ID = NewId(conn);
    }
}

void SaveResultRows(dblink::Connection& conn, const CString& table, std::vector<std::unique_ptr<ResultRow>>& rows)
{
    ListTexts lists;
    // The count 5 goes with the five columns named and with the places BindResultRowHead fills.
    // The second callback puts the IDs into the results, where SaveMappingRows looks for them.
    InsertInBatches(
        conn, table, L"[ResultItems], [ResultZengJias], [ResultKouJians], [CalResultType], [UserEditResult]", 5,
        PresentRows(rows),
        [&lists](dblink::Statement& s, int at, const ResultRow& row) { BindResultRowHead(s, at, row, lists); },
        [](ResultRow& row, int id) { row.ID = id; });
}

#else
// Updates a component whose type and GUID are already stored and adds the others. The same GUID
// under another type is another component.
void SaveComponentRows(dblink::Connection& conn, const CString& table, std::vector<ComponentRow>& rows)
{
    std::map<std::pair<int, CString>, int> index;  // (type, GUID) of the stored rows; the first wins
    {
        auto c = conn.OpenCursor(L"SELECT [ID], [CompGUID], [CompType] FROM " + table + L" ORDER BY ID");
        const int id = c->ColumnIndex(L"ID"), guid = c->ColumnIndex(L"CompGUID"), type = c->ColumnIndex(L"CompType");
        for (; !c->IsEOF(); c->MoveNext())
            index.emplace(std::make_pair(ReadInt(*c, type), ReadText(*c, guid)), ReadInt(*c, id));
    }
    // As EngFloor is not set here, a component found again stays on the floor it was stored with.
    auto update = conn.Prepare(
        L"UPDATE " + table + L" SET [AxisPosition]=?, [CompType]=?, [RelativeItems]=?, [AddInfoItems]=? WHERE [ID]=?");
    auto insert = conn.Prepare(L"INSERT INTO " + table +
                               L" ([EngFloor], [CompGUID], [AxisPosition], [CompType], [RelativeItems], "
                               L"[AddInfoItems]) VALUES (?, ?, ?, ?, ?, ?)");
    ListTexts lists;
    for (auto& row : rows) {
        auto found = index.find(std::make_pair(row.CompType, row.CompGUID));
        if (found != index.end()) {
            row.ID = found->second;
            update->BindText(1, row.AxisPosition);
            update->BindInt(2, row.CompType);
            update->BindUtf8(3, lists.List(row.RelativeItems));
            update->BindUtf8(4, lists.List(row.AddInfoItems));
            update->BindInt(5, row.ID);
            // The index gets no entry for a row added below, so it speaks only for rows that were
            // there before the step.
            if (update->Execute() == 1) continue;  // else gone: added anew
        }
        insert->BindText(1, row.EngFloor);
        insert->BindText(2, row.CompGUID);
        insert->BindText(3, row.AxisPosition);
        insert->BindInt(4, row.CompType);
        insert->BindUtf8(5, lists.List(row.RelativeItems));
        insert->BindUtf8(6, lists.List(row.AddInfoItems));
        insert->Execute();
        row.ID = NewId(conn);
    }
}

// The fields of an attribute set, from the second place on (the first is the key of an update).
void BindAttr(dblink::Statement& s, const AttrRow& row, ListTexts& lists)
{
    // Places 1 to 7 mean the same in the insertion and in the update, the identity being the
    // first; the update's ID is place 8, which SaveAttrRows binds itself.
    s.BindUtf8(1, lists.Element(row.Identity));
    s.BindInt(2, row.SectCode);
    s.BindText(3, row.SectInfo);
    s.BindText(4, row.DispName);
    s.BindUtf8(5, lists.List(row.Paramters));
    s.BindText(6, row.MainAttrGUID);
    s.BindInt(7, row.SubCompType);
}

// Attribute identities looked up where they lie (the stored ones read first, the step's rows, which
// the step does not move or change), by their fields' hashes.
struct IdentityHash {
    // Multiplying by 31 between the fields makes their order count, so two parts exchanged
    // generally give another hash. Equal identities must hash alike: a field that the comparison
    // of AttrIdentity does not regard must not be added here, or a lookup could miss an equal key.
    std::size_t operator()(const AttrIdentity* k) const
    {
        const std::hash<std::wstring_view> text;
        std::size_t h = text(k->Part1);
        for (const CString* part : {&k->Part2, &k->Part3}) h = h * 31 + text(*part);
        return h * 31 + std::hash<int>()(k->Number);
    }
};
struct IdentityEqual {
    // Compares what the pointers lead to. The default would compare addresses, and an identity in
    // the set would never match the stored one.
    bool operator()(const AttrIdentity* a, const AttrIdentity* b) const { return *a == *b; }
};
using IdentityIndex = std::unordered_map<const AttrIdentity*, int, IdentityHash, IdentityEqual>;

// Finds sets by identity, first among those this step added, then among the stored ones. A stored
// set is updated with the row's fields and keeps its ID; a set not found is inserted.
void SaveAttrRows(dblink::Connection& conn, const CString& table, std::vector<AttrRow>& rows)
{
    // Owns the identities that the index below points at, so it must outlive the index.
    std::vector<std::pair<AttrIdentity, int>> storedRows;
    {
        auto c = conn.OpenCursor(L"SELECT [ID], [AttrIdentity] FROM " + table + L" ORDER BY ID");
        const int id = c->ColumnIndex(L"ID"), identity = c->ColumnIndex(L"AttrIdentity");
        for (; !c->IsEOF(); c->MoveNext()) {
            AttrIdentity key;
            // A stored row whose identity does not decode is passed over: it stays in the table
            // but can never be reused.
            if (DecodeElement(ReadText(*c, identity), key)) storedRows.emplace_back(std::move(key), ReadInt(*c, id));
        }
    }
    IdentityIndex stored(storedRows.size()), batch(rows.size());  // the first row of an identity wins
    // The addresses are taken only now that the vector is complete; taken while it was still
    // growing, they would be left pointing at moved elements.
    for (const auto& [key, id] : storedRows) stored.emplace(&key, id);
    // Keep this order equal to the column list of the insertion, because BindAttr fills both
    // statements by place.
    const CString fields =
        L"[AttrIdentity]=?, [SectCode]=?, [SectInfo]=?, [DispName]=?, [Paramters]=?, [MainAttrGUID]=?, [SubCompType]=?";
    auto update = conn.Prepare(L"UPDATE " + table + L" SET " + fields + L" WHERE [ID]=?");
    auto insert = conn.Prepare(
        L"INSERT INTO " + table +
        L" ([AttrIdentity], [SectCode], [SectInfo], [DispName], [Paramters], [MainAttrGUID], [SubCompType]) "
        L"VALUES (?, ?, ?, ?, ?, ?, ?)");
    ListTexts lists;
    for (auto& row : rows) {
        // An identity this step has inserted gives its ID without another write. It is looked for
        // here first because stored may still name a row that turned out to be gone.
        auto inBatch = batch.find(&row.Identity);
        if (inBatch != batch.end()) {
            row.ID = inBatch->second;
            continue;
        }
        auto inStore = stored.find(&row.Identity);
        if (inStore != stored.end()) {
            row.ID = inStore->second;
            BindAttr(*update, row, lists);
            update->BindInt(8, row.ID);
            // A stored identity that was updated does not enter batch, so a repeat of it in the
            // set updates the row once more and the last values remain.
            if (update->Execute() == 1) continue;
        }
        BindAttr(*insert, row, lists);
        insert->Execute();
        row.ID = NewId(conn);
        // The key is the address of the identity inside the set's row, so rows must not grow or be
        // reordered while the step runs.
        batch.emplace(&row.Identity, row.ID);
    }
}

// A record whose GUID is known takes the stored ID and nothing is written, so changed fields under
// an old GUID do not reach the table. This differs from components and attribute sets, which are
// updated.
void SaveAttrRecordRows(dblink::Connection& conn, const CString& table, std::vector<AttrRecordRow>& rows)
{
    // The GUIDs of the stored rows, then of those the step adds (their own texts, which the step
    // does not change); the first row of a GUID wins.
    std::vector<std::pair<CString, int>> storedRows;
    {
        auto c = conn.OpenCursor(L"SELECT [ID], [RefGUID] FROM " + table + L" ORDER BY ID");
        const int id = c->ColumnIndex(L"ID"), guid = c->ColumnIndex(L"RefGUID");
        for (; !c->IsEOF(); c->MoveNext()) storedRows.emplace_back(ReadText(*c, guid), ReadInt(*c, id));
    }
    // The keys are views, so no GUID is copied, but the texts behind them must stay in place. The
    // room is asked for up front for both sources, which spares rehashing while rows are added.
    std::unordered_map<std::wstring_view, int> index(storedRows.size() + rows.size());
    // Done after the vector is filled: a short text can lie inside its string object, so even
    // moving the string would leave a view pointing at the wrong place.
    for (const auto& [guid, id] : storedRows) index.emplace(guid, id);
    auto insert = conn.Prepare(AttrRecordInsertText(table));
    for (auto& row : rows) {
        auto found = index.find(row.RefGUID);
        if (found != index.end()) {
            row.ID = found->second;
            continue;
        }
        BindAttrRecord(*insert, row);
        insert->Execute();
        row.ID = NewId(conn);
        // Lets a second record of the set with the same GUID take this ID instead of being added.
        index.emplace(row.RefGUID, row.ID);
    }
}

// Results are never looked up or reused, so a set saved twice has its results stored twice.
void SaveResultRows(dblink::Connection& conn, const CString& table, std::vector<std::unique_ptr<ResultRow>>& rows)
{
    ListTexts lists;
    InsertInBatches(
        conn, table,
        L"[ResultItems], [ResultZengJias], [ResultKouJians], [CalResultType], [UserEditResult], [UnitType], "
        L"[MutiType], [IsQD], [Category], "
        L"[QdListIndex]",
        10, PresentRows(rows),
        [&lists](dblink::Statement& s, int at, const ResultRow& row) {
            // The shared columns take places 1 to 5 after at, and this layout's own go on from 6.
            // In the third row of a batch at is 20, so UnitType is bound at place 26. The ten
            // places must follow the order of the column list above.
            BindResultRowHead(s, at, row, lists);
            s.BindInt(at + 6, row.UnitType);
            s.BindInt(at + 7, row.MutiType);
            s.BindFlag(at + 8, row.IsQD);
            s.BindUtf8(at + 9, lists.Category(row));
            s.BindInt(at + 10, row.QdListIndex);
        },
        [](ResultRow& row, int id) { row.ID = id; });
}

#endif

// Turns the positions of each entry into the IDs of the rows they name. The rows must have been
// through their own steps first, or the IDs written would be those the set came with.
void SaveMappingRows(dblink::Connection& conn, const CString& table, const CalResultSet& set)
{
    // InsertInBatches works on pointers, so the entries are listed by address and not copied.
    std::vector<const CalResultEntry*> entries;
    entries.reserve(set.Entries.size());
    for (const auto& e : set.Entries) entries.push_back(&e);
    InsertInBatches(
        conn, table, L"[EngID], [FloorID], [ComponentID], [AttrID], [AttrRecordID], [ResultID]", 6, entries,
        [&set](dblink::Statement& s, int at, const CalResultEntry& e) {
            // Indexed without a check, and the result's pointer used without one: EntriesInRange
            // has refused the set otherwise.
            s.BindInt(at + 1, set.Engs[e.EngIndex].ID);
            s.BindInt(at + 2, set.Floors[e.FloorIndex].ID);
            s.BindInt(at + 3, set.Components[e.ComponentIndex].ID);
            s.BindInt(at + 4, set.Attrs[e.AttrIndex].ID);
            s.BindInt(at + 5, set.AttrRecords[e.AttrRecordIndex].ID);
            s.BindInt(at + 6, set.Results[e.ResultIndex]->ID);
        },
        [](const CalResultEntry&, int) {});
}

}  // namespace

// Returns true only when the seven steps are committed. An empty list of entries counts as success
// without opening anything, even if the set has other rows. After false, the tables of the
// finished steps keep their rows, and calling again finds the reusable ones but adds the results
// anew if their step had been committed.
bool CQVDMDatabaseOper::SaveResultData(CalResultSet& set)
{
    if (set.Entries.empty()) return true;
    if (!EntriesInRange(set)) return false;  // refused before anything is written
    // Declared ahead of the steps because the connection comes from it and must last until they
    // are done.
    OperationFrame frame(*this);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    const ResultTables& t = m_tables;
    // The order of this list is the order of the save. The first six steps put IDs into the set
    // and the last one reads them, so a new table that the mapping refers to belongs before it.
    // The functions hold references to conn, t and set, which live as long as the loop.
    const std::pair<const CString*, std::function<void()>> steps[] = {
        {&t.Eng, [&] { SaveEngRows(conn, t.Eng, m_isQD, set.Engs); }},
        {&t.Floor, [&] { SaveFloorRows(conn, t.Floor, set.Floors); }},
        {&t.Component, [&] { SaveComponentRows(conn, t.Component, set.Components); }},
        {&t.Attr, [&] { SaveAttrRows(conn, t.Attr, set.Attrs); }},
        {&t.AttrRecord, [&] { SaveAttrRecordRows(conn, t.AttrRecord, set.AttrRecords); }},
        {&t.Result, [&] { SaveResultRows(conn, t.Result, set.Results); }},
        {&t.ResultMapping, [&] { SaveMappingRows(conn, t.ResultMapping, set); }},
    };
    for (const auto& [table, run] : steps) {
        // A step whose table cannot be opened ends the save: the mapping rows would name rows
        // that were never stored.
        if (!OpenRecordset(conn, L"SELECT * FROM " + *table)) return false;
        // An exception from run skips the commit, and the transaction object is destroyed before
        // the handler starts. IDs the failed step had already put into the rows are not taken
        // back, so the set's IDs mean nothing certain after false. Only a DbError becomes false;
        // other exceptions go on to the caller.
        try {
            Step step(conn);
            run();
            step.Commit();
        } catch (const dblink::DbError& e) {
            os::OutputDebugString(e.Description());
            return false;
        }
    }
    return true;
}
