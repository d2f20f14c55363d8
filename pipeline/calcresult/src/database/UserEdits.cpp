#include <cstdio>

#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "database/RowIO.h"
#include "os/DebugOutput.h"
#include "os/Files.h"

// A quote in the user's text is doubled like every text value, so the text reads back as entered.
CString CQVDMDatabaseOper::BuildUpdateUserEdit(const UserEditEntry& entry) const
{
    const ResultTables& t = m_tables;
    return CString::Formatted(L"UPDATE %s,%s SET %s=%s WHERE %s=%s AND %s=%u;", t.ResultMapping, t.Result, Q(t.Result, L"UserEditResult"),
                              SqlText(EncodeUserEditResult(entry.UserEditResult)), Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"),
                              Q(t.ResultMapping, L"ID"), entry.MappingID);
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
    const CString query = CString::Formatted(
        L"SELECT %s,%s FROM %s,%s WHERE %s=%s AND %s=%u", Q(t.ResultMapping, L"ID") + L",[EngID],[FloorID],[ComponentID],[AttrID],[AttrRecordID],[ResultID]",
        CString(L"UnitType,MutiType,IsQD,Category,QdListIndex"), t.ResultMapping, t.Result, Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"),
        Q(t.ResultMapping, L"ID"), entry.MappingID);
    const CString texts = EncodeUserEditResult(entry.UserEditResult);
    OperationFrame frame(*this);
    if (!frame) return -1;
    dblink::Connection& conn = frame.Conn();
    int keys[5] = {};
    int unitType = 0, mutiType = 0, listIndex = -1;
    bool isQD = false, categoryNull = true;
    CString category;
    {
        auto c = OpenRecordset(conn, query);
        if (!c || c->IsEOF()) return -1;
        const wchar_t* names[] = {L"EngID", L"FloorID", L"ComponentID", L"AttrID", L"AttrRecordID"};
        for (int i = 0; i < 5; ++i) keys[i] = ReadInt(*c, c->ColumnIndex(names[i]));
        unitType = ReadInt(*c, c->ColumnIndex(L"UnitType"));
        mutiType = ReadInt(*c, c->ColumnIndex(L"MutiType"));
        isQD = ReadFlag(*c, c->ColumnIndex(L"IsQD"));
        listIndex = isQD ? -1 : ReadInt(*c, c->ColumnIndex(L"QdListIndex"));
        categoryNull = c->IsNull(L"Category");
        category = c->GetText(L"Category");
    }
    if (!OpenRecordset(conn, L"SELECT * FROM " + t.Result)) return -1;
    dblink::Transaction transaction(conn);
    long long resultKey = 0;
    try {
        auto insert = conn.Prepare(L"INSERT INTO " + t.Result +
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
    const CString insertMapping =
        CString::Formatted(L"INSERT INTO %s ([EngID], [FloorID], [ComponentID], [AttrID], [AttrRecordID], [ResultID]) VALUES (%u,%u,%u,%u,%u,%u);",
                           t.ResultMapping, static_cast<unsigned>(keys[0]), static_cast<unsigned>(keys[1]), static_cast<unsigned>(keys[2]),
                           static_cast<unsigned>(keys[3]), static_cast<unsigned>(keys[4]), static_cast<unsigned>(resultKey));
    if (!ExecuteSql(conn, insertMapping)) return -1;
    const int mappingKey = static_cast<int>(GetLastInsertId(conn));
    transaction.Commit();
    return mappingKey;
}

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
    if (std::rename(os::NativePath(copy).c_str(), os::NativePath(m_path).c_str()) != 0) {
        os::DeleteFile(copy);
        return false;
    }
    return true;
}
