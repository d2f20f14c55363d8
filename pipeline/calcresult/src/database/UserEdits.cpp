/*
 * Stores texts that a user enters for results, adds results made by the user, and compacts the
 * database file. With QVRESULT_V1 an edit creates a new result row and points the mapping row at
 * it; otherwise the edit changes the result row in place through a join. Adding a result takes an
 * existing mapping row as its model in both builds, writes a result and a mapping row in one
 * transaction, and returns the new mapping key or -1. CompactDatabase stands apart from these and
 * swaps the file for a compacted copy.
 */
#include <cstdio>

#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "database/RowIO.h"
#include "os/DebugOutput.h"
#include "os/Files.h"

#ifdef QVRESULT_V1
// A statement that changes exactly one row; false (reported) otherwise.
static bool ExecuteOneRow(dblink::Connection& conn, const CString& sql)
{
    try {
        // Execute gives the number of rows changed. Zero is treated as a failure just like an
        // exception, which ExecuteSql alone would not tell the callers here.
        if (conn.Prepare(sql)->Execute() == 1) return true;
        os::OutputDebugString(sql);
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(sql);
        os::OutputDebugString(e.Description());
    }
    return false;
}

// A new result row holding only the kind and the user's texts (a quote in them doubled, so they
// read back as entered).
CString CQVDMDatabaseOper::BuildUserEditInsert(int calResultType, const UserEditEntry& entry) const
{
    // UpdateUserEditResults passes 0 as the type and AddUserEditedResult passes 1.
    return CString::Formatted(L"INSERT INTO %s ([CalResultType], [UserEditResult]) VALUES ", m_tables.Result) +
           CString::Formatted(L"(%d, %s);", calResultType, SqlText(EncodeUserEditResult(entry.UserEditResult)));
}

// Each entry's mapping row is pointed at a new result row of its texts; the former result row stays.
bool CQVDMDatabaseOper::UpdateUserEditResults(const std::vector<UserEditEntry>& entries)
{
    if (entries.empty()) return true;
    const ResultTables& t = m_tables;
    // Pairs of an insert and the update that depends on it. The key of the new result is unknown
    // until the insert has run, so the update carries the marker $NewResultID$ in its place.
    std::vector<std::pair<CString, CString>> statements;
    for (const auto& e : entries) {
        const CString update =
            CString::Formatted(L"UPDATE %s SET %s='", t.ResultMapping, Q(t.ResultMapping, L"ResultID")) +
            L"$NewResultID$" + L"'" + CString::Formatted(L" WHERE %s=%u;", Q(t.ResultMapping, L"ID"), e.MappingID);
        statements.emplace_back(BuildUserEditInsert(0, e), update);
    }
    OperationFrame frame(*this);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    // Covers all entries: any early return below leaves it uncommitted, so one failing entry
    // undoes the earlier ones too.
    dblink::Transaction transaction(conn);
    for (const auto& [insert, update] : statements) {
        if (!ExecuteSql(conn, insert)) return false;
        const long long key = GetLastInsertId(conn);
        if (key < 0) return false;
        CString pointed = update;
        // With a new key of 42, ResultID='$NewResultID$' becomes ResultID='42'. The work is done
        // on a copy because the stored pair is const.
        pointed.Replace(L"$NewResultID$", CString::Formatted(L"%lld", key));
        // A mapping key that names no row would leave the new result unbooked.
        if (!ExecuteOneRow(conn, pointed)) return false;
    }
    transaction.Commit();
    return true;
}

int CQVDMDatabaseOper::AddUserEditedResult(const UserEditEntry& entry)
{
    const ResultTables& t = m_tables;
    OperationFrame frame(*this);
    if (!frame) return -1;
    dblink::Connection& conn = frame.Conn();
    dblink::Transaction transaction(conn);
    if (!ExecuteSql(conn, BuildUserEditInsert(1, entry))) return -1;
    // Must be read before the mapping insert, which produces a last key of its own.
    const long long resultKey = GetLastInsertId(conn);
    if (resultKey < 0) return -1;
    // Copies the model's five reference columns and puts the new result key where its ResultID
    // would be. With MappingID 7 and result key 42 it selects those columns and the constant 42
    // from the row with ID 7, so the new mapping row differs only in its own ID and its result.
    const CString insertMapping =
        CString::Formatted(
            L"INSERT INTO %s ([EngID], [FloorID], [ComponentID], [AttrID], [AttrRecordID], [ResultID]) "
            L"SELECT TOP 1 [EngID], [FloorID], [ComponentID], [AttrID], [AttrRecordID], ",
            t.ResultMapping) +
        CString::Formatted(L"%u", static_cast<unsigned>(resultKey)) +
        CString::Formatted(L" FROM %s WHERE [ID]=", t.ResultMapping) + CString::Formatted(L"%u", entry.MappingID) +
        L";";
    // No mapping row of the key: nothing is added (the last key would be the result's).
    if (!ExecuteOneRow(conn, insertMapping)) return -1;
    // The mapping insert was the last one, so this is now the mapping row's key, not the result's.
    const int mappingKey = static_cast<int>(GetLastInsertId(conn));
    transaction.Commit();
    return mappingKey;
}

#else
// A quote in the user's text is doubled like every text value, so the text reads back as entered.
CString CQVDMDatabaseOper::BuildUpdateUserEdit(const UserEditEntry& entry) const
{
    const ResultTables& t = m_tables;
    return CString::Formatted(L"UPDATE %s,%s SET %s=%s WHERE %s=%s AND %s=%u;", t.ResultMapping, t.Result,
                              Q(t.Result, L"UserEditResult"), SqlText(EncodeUserEditResult(entry.UserEditResult)),
                              Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"), Q(t.ResultMapping, L"ID"),
                              entry.MappingID);
}

bool CQVDMDatabaseOper::UpdateUserEditResults(const std::vector<UserEditEntry>& entries)
{
    if (entries.empty()) return true;
    std::vector<CString> statements;
    for (const auto& e : entries) statements.push_back(BuildUpdateUserEdit(e));
    return ExecuteAllOrNone(statements);
}

int CQVDMDatabaseOper::AddUserEditedResult(const UserEditEntry& entry)
{
    const ResultTables& t = m_tables;
    // Fetches the model's references and the attributes of its result in one row. ID is written
    // with its table name because both tables have a column of that name.
    const CString query = CString::Formatted(
        L"SELECT %s,%s FROM %s,%s WHERE %s=%s AND %s=%u",
        Q(t.ResultMapping, L"ID") + L",[EngID],[FloorID],[ComponentID],[AttrID],[AttrRecordID],[ResultID]",
        CString(L"UnitType,MutiType,IsQD,Category,QdListIndex"), t.ResultMapping, t.Result,
        Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"), Q(t.ResultMapping, L"ID"), entry.MappingID);
    const CString texts = EncodeUserEditResult(entry.UserEditResult);
    OperationFrame frame(*this);
    if (!frame) return -1;
    dblink::Connection& conn = frame.Conn();
    // Filled in the order of names below, which is also the column order of the mapping insert
    // further down; the three must stay in step.
    int keys[5] = {};
    int unitType = 0, mutiType = 0, listIndex = -1;
    bool isQD = false, categoryNull = true;
    CString category;
    {
        auto c = OpenRecordset(conn, query);
        // An unknown mapping key ends the call before anything has been written.
        if (!c || c->IsEOF()) return -1;
        const wchar_t* names[] = {L"EngID", L"FloorID", L"ComponentID", L"AttrID", L"AttrRecordID"};
        for (int i = 0; i < 5; ++i) keys[i] = ReadInt(*c, c->ColumnIndex(names[i]));
        unitType = ReadInt(*c, c->ColumnIndex(L"UnitType"));
        mutiType = ReadInt(*c, c->ColumnIndex(L"MutiType"));
        isQD = ReadFlag(*c, c->ColumnIndex(L"IsQD"));
        // The list index is read only for rows that are not IsQD; the others are stored with -1.
        listIndex = isQD ? -1 : ReadInt(*c, c->ColumnIndex(L"QdListIndex"));
        // Null is remembered apart from the text, so that a null category is copied as null and
        // not as an empty text.
        categoryNull = c->IsNull(L"Category");
        category = c->GetText(L"Category");
    }
    // Checks that the result table can be opened before the transaction starts.
    if (!OpenRecordset(conn, L"SELECT * FROM " + t.Result)) return -1;
    dblink::Transaction transaction(conn);
    long long resultKey = 0;
    try {
        // CalResultType is the literal 1 inside VALUES and takes no parameter, so the numbers run
        // one behind the columns after it: UnitType is the third column but parameter 2.
        auto insert = conn.Prepare(
            L"INSERT INTO " + t.Result +
            L" ([UserEditResult], [CalResultType], [UnitType], [MutiType], [IsQD], [Category], [QdListIndex]) "
            L"VALUES (?, 1, ?, ?, ?, ?, ?)");
        insert->BindText(1, texts);
        insert->BindInt(2, unitType);
        insert->BindInt(3, mutiType);
        insert->BindFlag(4, isQD);
        if (categoryNull) insert->BindNull(5);
        else insert->BindText(5, category);
        insert->BindInt(6, listIndex);
        insert->Execute();
        resultKey = conn.LastInsertId();
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(e.Description());
        return -1;
    }
    const CString insertMapping = CString::Formatted(
        L"INSERT INTO %s ([EngID], [FloorID], [ComponentID], [AttrID], [AttrRecordID], [ResultID]) VALUES "
        L"(%u,%u,%u,%u,%u,%u);",
        t.ResultMapping, static_cast<unsigned>(keys[0]), static_cast<unsigned>(keys[1]), static_cast<unsigned>(keys[2]),
        static_cast<unsigned>(keys[3]), static_cast<unsigned>(keys[4]), static_cast<unsigned>(resultKey));
    if (!ExecuteSql(conn, insertMapping)) return -1;
    // Read after the second insert, so it names the mapping row. A failure on the way here returns
    // before the commit and leaves neither row behind.
    const int mappingKey = static_cast<int>(GetLastInsertId(conn));
    transaction.Commit();
    return mappingKey;
}

#endif

// A path without a slash gives no folder for the copy and fails at once. The copy is placed beside
// the database so that the final rename stays within one folder and can replace the file in a
// single step.
bool CQVDMDatabaseOper::CompactDatabase()
{
    const std::size_t slash = m_path.rfind(L'/');
    if (slash == CString::npos) return false;
    const CString copy = m_path.substr(0, slash) + L"/TmpTmpCompaceResult.mdb";
    os::DeleteFile(copy);  // a copy left by an earlier run
    OperationFrame frame(*this);
    if (!frame) return false;
    // The copy is written whole and then takes the file's name in one step: the file is never
    // missing, and any failure leaves it as it was.
    if (!ExecuteSql(frame.Conn(), L"VACUUM INTO " + SqlText(copy))) {
        os::DeleteFile(copy);
        return false;
    }
    // A nonzero result means the swap did not happen; the copy is then removed and the database
    // keeps its old file.
    if (std::rename(os::NativePath(copy).c_str(), os::NativePath(m_path).c_str()) != 0) {
        os::DeleteFile(copy);
        return false;
    }
    return true;
}
