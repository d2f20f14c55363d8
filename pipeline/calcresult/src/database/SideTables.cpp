/*
 * Saves, loads and deletes the rows of two side tables, ObjectNumTable and SysVariableTable,
 * deletes result mapping rows by key, and adds an attribute record that a mapping row is then
 * pointed at. Saves go through AppendRows, which writes a whole list in one transaction; deletes
 * build their SQL text first and hand it to ExecuteInFrame. Every operation that touches the
 * database opens an OperationFrame and gives up if the frame is not usable. QVRESULT_V1 decides
 * whether object rows are keyed by the text Index or the integer CompType, and the system variable
 * code exists only without it.
 */
#include "database/DatabaseOper.h"
#include "database/RowIO.h"
#include "os/DebugOutput.h"

namespace {

// The rows of a list added in one transaction; false, with none of them stored, on a failure.
template <class Row, class Bind>
bool AppendRows(CQVDMDatabaseOper& db, const wchar_t* table, const wchar_t* insertSql, const std::vector<Row>& rows,
                Bind bind)
{
    // An empty list succeeds before a frame is opened, so the database is not touched at all.
    if (rows.empty()) return true;
    OperationFrame frame(db);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    // The recordset is opened only to see that the table can be read, and is dropped at once. A
    // table that cannot be opened makes the save fail here, before anything is prepared.
    if (!db.OpenRecordset(conn, CString(L"SELECT * FROM ") + table)) return false;
    try {
        // Prepared once and bound again for each row, so bind must set every parameter on every
        // pass.
        auto insert = conn.Prepare(insertSql);
        dblink::Transaction transaction(conn);
        for (const auto& row : rows) {
            bind(*insert, row);
            insert->Execute();
        }
        // Reached only when all rows went in; an exception from any bind or Execute skips it, and
        // the transaction ends uncommitted.
        transaction.Commit();
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(e.Description());
        return false;
    }
    return true;
}

}  // namespace

bool CQVDMDatabaseOper::ExecuteInFrame(const CString& sql, const SqlArgs& args)
{
    // The short circuit matters: Conn() is asked for only when the frame is usable.
    OperationFrame frame(*this);
    return frame && ExecuteSql(frame.Conn(), sql, args);
}

#ifdef QVRESULT_V1
// Parameter numbers start at 1 and follow the column list of the INSERT, so a change of column
// order must be made in both places. Here the row is keyed by the text Index.
bool CQVDMDatabaseOper::SaveObjectNums(const std::vector<ObjectNumRow>& rows)
{
    return AppendRows(
        *this, L"ObjectNumTable",
        L"INSERT INTO ObjectNumTable ([Index], [ByFloor], [AttrName], [Position], [Section]) VALUES (?, ?, ?, ?, ?)",
        rows, [](dblink::Statement& s, const ObjectNumRow& r) {
            s.BindText(1, r.Index);
            s.BindText(2, r.ByFloor);
            s.BindText(3, r.AttrName);
            s.BindText(4, r.Position);
            s.BindText(5, r.Section);
        });
}

#else
// Same table and row order as the other build, but the first column is the integer CompType and so
// needs BindInt.
bool CQVDMDatabaseOper::SaveObjectNums(const std::vector<ObjectNumRow>& rows)
{
    return AppendRows(
        *this, L"ObjectNumTable",
        L"INSERT INTO ObjectNumTable ([CompType], [ByFloor], [AttrName], [Position], [Section]) VALUES (?, ?, ?, ?, ?)",
        rows, [](dblink::Statement& s, const ObjectNumRow& r) {
            s.BindInt(1, r.CompType);
            s.BindText(2, r.ByFloor);
            s.BindText(3, r.AttrName);
            s.BindText(4, r.Position);
            s.BindText(5, r.Section);
        });
}

// VarValue is stored as a number beside the text of its expression. The bind order has to follow
// the column list: the value is parameter 2, the expression parameter 3.
bool CQVDMDatabaseOper::SaveSysVariables(const std::vector<SysVariableRow>& rows)
{
    return AppendRows(*this, L"SysVariableTable",
                      L"INSERT INTO SysVariableTable ([VarName], [VarValue], [VarExpression], [EngFloor], [Unit]) "
                      L"VALUES (?, ?, ?, ?, ?)",
                      rows, [](dblink::Statement& s, const SysVariableRow& r) {
                          s.BindText(1, r.VarName);
                          s.BindDouble(2, r.VarValue);
                          s.BindText(3, r.VarExpression);
                          s.BindText(4, r.EngFloor);
                          s.BindText(5, r.Unit);
                      });
}

#endif

// Rows are appended to whatever the caller's vector already holds. A table that cannot be opened
// counts as having no rows and gives true; false comes only from an unusable frame.
bool CQVDMDatabaseOper::LoadObjectNums(std::vector<ObjectNumRow>& rows)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    auto c = OpenRecordset(frame.Conn(), L"SELECT * FROM ObjectNumTable");
    if (!c) return true;
#ifdef QVRESULT_V1
    // Column positions are looked up once, ahead of the loop. The readType lambda hides the type
    // of the key column, so that the loop below is the same for both builds.
    const int type = c->ColumnIndex(L"Index");
    auto readType = [&] { return ReadText(*c, type); };
#else
    const int type = c->ColumnIndex(L"CompType");
    auto readType = [&] { return ReadInt(*c, type); };
#endif
    const int floor = c->ColumnIndex(L"ByFloor"), name = c->ColumnIndex(L"AttrName"),
              position = c->ColumnIndex(L"Position"), section = c->ColumnIndex(L"Section");
    // The braces fill ObjectNumRow by position, so the order of the reads must match the order of
    // its fields.
    for (; !c->IsEOF(); c->MoveNext())
        rows.push_back(ObjectNumRow{readType(), ReadText(*c, floor), ReadText(*c, name), ReadText(*c, position),
                                    ReadText(*c, section)});
    return true;
}

#ifdef QVRESULT_V1
// Starting from WHERE 1=1 lets each condition be added with a plain AND, whether or not another
// came before. An empty list adds no condition, so it matches every value of that column; with
// both lists empty the statement clears the whole table.
CString CQVDMDatabaseOper::BuildDeleteObjectNums(const std::vector<CString>& floors,
                                                 const std::vector<CString>& compIndexes)
{
    CString sql = L"DELETE * FROM ObjectNumTable  WHERE 1=1 ";
    if (!floors.empty()) {
        sql += L" AND [ByFloor] IN ( ";
        for (std::size_t i = 0; i < floors.size(); ++i) sql += (i ? L"," : L"") + SqlText(floors[i]);
        sql += L")";
    }
    if (!compIndexes.empty()) {
        sql += L" AND [Index] IN ( ";
        for (std::size_t i = 0; i < compIndexes.size(); ++i) sql += (i ? L"," : L"") + SqlText(compIndexes[i]);
        sql += L")";
    }
    return sql + L";";
}

#else
// Works like LoadObjectNums: rows are appended, and a table that cannot be opened gives true with
// nothing added.
bool CQVDMDatabaseOper::LoadSysVariables(std::vector<SysVariableRow>& rows)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    auto c = OpenRecordset(frame.Conn(), L"SELECT * FROM SysVariableTable");
    if (!c) return true;
    const int name = c->ColumnIndex(L"VarName"), value = c->ColumnIndex(L"VarValue"),
              expression = c->ColumnIndex(L"VarExpression"), floor = c->ColumnIndex(L"EngFloor"),
              unit = c->ColumnIndex(L"Unit");
    for (; !c->IsEOF(); c->MoveNext()) {
        SysVariableRow r;
        r.VarName = ReadText(*c, name);
        r.VarValue = ReadReal(*c, value);
        r.VarExpression = ReadText(*c, expression);
        r.EngFloor = ReadText(*c, floor);
        r.Unit = ReadText(*c, unit);
        rows.push_back(std::move(r));
    }
    return true;
}

// Floors are quoted through SqlText while types are written as plain integers. For compTypes {3,
// 7} the added part is " AND [CompType] IN ( 3,7)". An empty list leaves its column unrestricted,
// and two empty lists delete every row.
CString CQVDMDatabaseOper::BuildDeleteObjectNums(const std::vector<CString>& floors, const std::vector<int>& compTypes)
{
    CString sql = L"DELETE * FROM ObjectNumTable  WHERE 1=1 ";
    if (!floors.empty()) {
        sql += L" AND [ByFloor] IN ( ";
        for (std::size_t i = 0; i < floors.size(); ++i) sql += (i ? L"," : L"") + SqlText(floors[i]);
        sql += L")";
    }
    if (!compTypes.empty()) {
        sql += L" AND [CompType] IN ( ";
        for (std::size_t i = 0; i < compTypes.size(); ++i) sql += CString::Formatted(i ? L",%d" : L"%d", compTypes[i]);
        sql += L")";
    }
    return sql + L";";
}

// Each filter selects one floor, narrowed to certain variables if it names any, and the filters
// are joined by OR. With F1 naming A and B, and F2 naming nothing, the condition reads: floor F1
// AND name IN (A,B) OR floor F2. AND binds tighter than OR, so the names restrict F1 alone. No
// filters at all means every row.
CString CQVDMDatabaseOper::BuildDeleteSysVariables(const std::vector<SysVariableFilter>& filters)
{
    CString sql = L"DELETE * FROM SysVariableTable WHERE 1=1 ";
    if (!filters.empty()) {
        sql += L"AND(";
        for (std::size_t i = 0; i < filters.size(); ++i) {
            if (i) sql += L" OR ";
            sql += L"[EngFloor]=" + SqlText(filters[i].EngFloor);
            // A filter without names covers all variables of its floor. The OR was already written
            // above, so skipping the rest still leaves a well-formed condition.
            if (filters[i].VarNames.empty()) continue;
            sql += L" AND [VarName] IN ( ";
            for (std::size_t k = 0; k < filters[i].VarNames.size(); ++k)
                sql += (k ? L"," : L"") + SqlText(filters[i].VarNames[k]);
            sql += L")";
        }
        sql += L")";
    }
    return sql + L";";
}

#endif

// The first key is introduced by WHERE and the later ones by OR: ids {5, 9} give WHERE [ID]=5 OR
// [ID]=9, each column prefixed with the table name. DeleteMappingRows keeps an empty list from
// getting here.
CString CQVDMDatabaseOper::BuildDeleteMappingRows(const std::vector<uint32_t>& ids) const
{
    const CString& table = m_tables.ResultMapping;
    CString sql = L"DELETE * FROM " + table;
    for (std::size_t i = 0; i < ids.size(); ++i)
        sql += CString::Formatted(L"%s%s.[ID]=%u", i ? L" OR " : L" WHERE ", table, ids[i]);
    return sql + L";";
}

#ifdef QVRESULT_V1
// Two empty lists clear the table, as the built statement then has no real condition.
bool CQVDMDatabaseOper::DeleteObjectNums(const std::vector<CString>& floors, const std::vector<CString>& compIndexes)
{
    return ExecuteInFrame(BuildDeleteObjectNums(floors, compIndexes));
}
#else
bool CQVDMDatabaseOper::DeleteObjectNums(const std::vector<CString>& floors, const std::vector<int>& compTypes)
{
    return ExecuteInFrame(BuildDeleteObjectNums(floors, compTypes));
}

// An empty filter list removes all system variables, unlike DeleteMappingRows, where an empty list
// does nothing.
bool CQVDMDatabaseOper::DeleteSysVariables(const std::vector<SysVariableFilter>& filters)
{
    return ExecuteInFrame(BuildDeleteSysVariables(filters));
}
#endif

bool CQVDMDatabaseOper::DeleteMappingRows(const std::vector<uint32_t>& ids)
{
    // No keys name no rows: without its WHERE the statement would delete every result.
    if (ids.empty()) return true;
    return ExecuteInFrame(BuildDeleteMappingRows(ids));
}

bool CQVDMDatabaseOper::AddAttrRecordAndRelink(const AttrRecordRow& record, const CalResultEntry& entry)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    // Without the table there is no record to point the result at.
    if (!OpenRecordset(conn, L"SELECT * FROM " + m_tables.AttrRecord)) return false;
    long long key = 0;
    try {
        auto insert = conn.Prepare(AttrRecordInsertText(m_tables.AttrRecord));
        BindAttrRecord(*insert, record);
        insert->Execute();
        // Has to be read before any other insert on this connection, which would replace the key.
        key = conn.LastInsertId();
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(e.Description());
        return false;
    }
    ExecuteSql(conn, CString::Formatted(L"UPDATE %s SET AttrRecordID=%d WHERE ID=%d;", m_tables.ResultMapping,
                                        static_cast<int>(key), static_cast<int>(entry.MappingID)));
    return true;
}
