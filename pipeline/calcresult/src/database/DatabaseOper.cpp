/*
 * Connects to a results database file and builds and runs the SQL that the other operations need.
 * Open picks the file and the "_QD" or "_DE" table set, then reads the version; table names, join
 * text and connections all depend on those two choices. ReadDbVersion and ExecuteAllOrNone work
 * inside an OperationFrame, which takes the named lock, then a connection from Connect, and hands
 * it to CloseConnection at its end. A connection given back waits in m_idle with the file's stat
 * record, and Connect reuses it while path and record still match. Failing statements become false
 * or null results here, and failing queries also leave their reason in m_lastError.
 */
#include "database/DatabaseOper.h"

#include <atomic>
#include <exception>

#include "database/ListText.h"
#include "os/DebugOutput.h"
#include "os/Files.h"
#include "uikit/KitBox.h"

namespace {

// One name for every database: operations on two different files wait for each other too.
const wchar_t kLockName[] = L"QVDM_TAVRELTJ_DB_OPER";
const wchar_t kCaption[] = L"Tavrel土建";
// Milliseconds, shared by all objects of the process; atomic because one thread may set it while
// another starts a frame.
std::atomic<unsigned> g_lockWait{300000};

// A table's name without its kind suffix, and its columns with ID first.
struct TableColumns {
    const wchar_t* base;
    std::vector<const wchar_t*> columns;
};
// Feeds both QualifiedColumns and the table check of new connections, so a table or column added
// here reaches both.
const TableColumns kColumns[] = {
    {L"EngTable", {L"ID", L"QDCode", L"DECode", L"QDName", L"DEName", L"OutDesignLevel", L"NaturalLevel"}},
    {L"FloorTable", {L"ID", L"EngFloor", L"QualityFloor", L"FloorUnderLevel", L"FloorHeight"}},
#ifdef QVRESULT_V1
    {L"ComponentTable",
     {L"ID", L"EngFloor", L"CompGUID", L"DispName", L"AxisPosition", L"CompIndex", L"RelativeItems", L"AddInfoItems"}},
    {L"AttrTable", {L"ID", L"AttrName", L"SectCode", L"SectInfo", L"DispName", L"Paramters"}},
    {L"AttrRecordTable",
     {L"ID", L"AttrName", L"IsQD", L"QDIndex", L"Index", L"Name", L"Unit", L"UnitType", L"MutiType", L"ItemType",
      L"Expression"}},
    {L"ResultTable",
     {L"ID", L"ResultItems", L"ResultZengJias", L"ResultKouJians", L"CalResultType", L"UserEditResult"}},
#else
    {L"ComponentTable",
     {L"ID", L"EngFloor", L"CompGUID", L"AxisPosition", L"CompType", L"RelativeItems", L"AddInfoItems"}},
    {L"AttrTable",
     {L"ID", L"AttrIdentity", L"SectCode", L"SectInfo", L"DispName", L"Paramters", L"MainAttrGUID", L"SubCompType"}},
    {L"AttrRecordTable", {L"ID", L"RefGUID", L"Index", L"Name", L"Unit", L"ItemType", L"Expression"}},
    {L"ResultTable",
     {L"ID", L"ResultItems", L"ResultZengJias", L"ResultKouJians", L"CalResultType", L"UserEditResult", L"UnitType",
      L"MutiType", L"IsQD", L"Category", L"QdListIndex"}},
#endif
    {L"ResultMappingTable", {L"ID", L"EngID", L"FloorID", L"ComponentID", L"AttrID", L"AttrRecordID", L"ResultID"}},
};

}  // namespace

// Doubling the quotes keeps the value inside its literal: it's becomes 'it''s'.
CString SqlText(const CString& value)
{
    CString quoted = value;
    quoted.Replace(L"'", L"''");
    return L"'" + quoted + L"'";
}

// Values are collected in call order, so a statement's pieces must be built in the order their
// places appear in the final text.
CString SqlValue(const CString& value, SqlArgs* args)
{
    if (!args) return SqlText(value);
    args->push_back(value);
    return L"?";
}

// Gives only the inside of the pattern; the caller adds the outer quotes, its own wildcards and
// the ESCAPE clause. For example 5%_a'b becomes 5\%\_a''b.
CString LikeText(const CString& value)
{
    CString out;
    for (wchar_t c : value) {
        if (c == L'%' || c == L'_' || c == L'\\') out += L'\\';
        out += c == L'\'' ? CString(L"''") : CString(1, c);
    }
    return out;
}

void CQVDMDatabaseOper::SetLockWait(unsigned ms) { g_lockWait = ms; }
unsigned CQVDMDatabaseOper::LockWait() { return g_lockWait; }

// The error text is cleared first so that, after a failed version read, an empty text means no
// reason was recorded and the general one is put in. The path and item kind stay set even when the
// version cannot be read.
bool CQVDMDatabaseOper::Open(const CString& path, bool isQD)
{
    m_lastError.Empty();
    if (!SetDatabasePath(path)) {
        m_lastError = L"文件不存在: " + path;
        return false;
    }
    SetItemKind(isQD);
    int version = -1;
    if (!ReadDbVersion(version)) {
        if (m_lastError.empty()) Failed(L"没有版本号");
        return false;
    }
    SetCurrentDbVersion(version);
    return true;
}

// A path that does not exist leaves the former one in place. A kept connection to the former file
// is not closed here; the next Connect sees the other path and closes it.
bool CQVDMDatabaseOper::SetDatabasePath(const CString& path)
{
    if (!os::PathExists(path)) return false;
    m_path = path;
    return true;
}

bool CQVDMDatabaseOper::SetItemKind(bool isQD)
{
    m_isQD = isQD;
    const CString suffix = isQD ? L"_QD" : L"_DE";
    // Filled by position, so this order must follow the fields of ResultTables.
    m_tables = {L"EngTable" + suffix,          L"FloorTable" + suffix,      L"ComponentTable" + suffix,
                L"AttrTable" + suffix,         L"AttrRecordTable" + suffix, L"ResultTable" + suffix,
                L"ResultMappingTable" + suffix};
    // The join text contains the table names and must be rebuilt after them, or loads would go on
    // reading the other kind's tables.
    m_joinSelect = JoinSelectOf(m_tables);
    return true;
}

namespace {

bool StatFile(const CString& path, struct stat& st) { return ::stat(os::NativePath(path).c_str(), &st) == 0; }

// Device and inode reveal a file replaced under the same name; size and both times reveal one
// changed in place. The change time also moves when a program sets the modification time back.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A database in write-ahead-log mode keeps committed changes beside the file until its last
// connection closes: such a connection is not kept, so the file alone holds every change after an
// operation, as before.
bool InWriteAheadLog(dblink::Connection& conn)
{
    try {
        // Asked at the end of every operation: the statement stays with the connection.
        const dblink::CursorPtr mode = conn.OpenCursor(L"PRAGMA journal_mode;", {});
        // No answer counts as log mode, as does an error below: when in doubt the connection is
        // closed, which costs only a new opening next time.
        return !mode || mode->IsEOF() || mode->GetText(0).CompareNoCase(L"wal") == 0;
    } catch (const dblink::DbError&) {
        return true;
    }
}

}  // namespace

CQVDMDatabaseOper::~CQVDMDatabaseOper()
{
    if (m_idle.conn) m_idle.conn->Close();
}

// On failure conn stays null, which is what OperationFrame tests. A kept connection is taken out
// of m_idle under its mutex, so two threads can never get the same one.
bool CQVDMDatabaseOper::Connect(dblink::ConnectionPtr& conn)
{
    conn.reset();
    {
        std::lock_guard<std::mutex> hold(m_idleLock);
        IdleConnection idle = std::move(m_idle);
        // Moving empties the pointer but leaves the plain stat record behind, so the whole slot is
        // reset.
        m_idle = {};
        struct stat now {};
        if (idle.conn && idle.path == m_path && StatFile(m_path, now) && SameFile(now, idle.file)) {
            conn = std::move(idle.conn);
            return true;
        }
        if (idle.conn) idle.conn->Close();
    }
    // A results database may come from another machine: read as untrusted (it is still upgraded).
    auto made = dblink::CreateUntrustedSqliteConnection();
    try {
        made->Open(m_path, L"", L"");
    } catch (const dblink::DbError& e) {
        m_lastError = e.Description();  // the reason and the file
        uikit::KitBox(e.Description(), kCaption, uikit::MB_OK);
        return false;
    }
    // Only new connections need this check: a kept one passed it when opened, and the file has not
    // changed since.
    if (!ResultTablesAreTables(*made)) return false;
    conn = std::move(made);
    return true;
}

void CQVDMDatabaseOper::Failed(const CString& why) { m_lastError = why + L": " + m_path; }

// Looks for objects of another type under the 17 names: three single tables and seven in each
// kind. A missing table passes. The comparison ignores case because SQLite's table names do.
bool CQVDMDatabaseOper::ResultTablesAreTables(dblink::Connection& conn)
{
    std::vector<CString> names = {L"VersionTable", L"ObjectNumTable", L"SysVariableTable"};
    for (const bool qd : {true, false})
        for (const auto& t : kColumns) names.push_back(CString(t.base) + (qd ? L"_QD" : L"_DE"));
    CString in;
    for (const CString& name : names) in += (in.empty() ? L"" : L",") + SqlText(name);
    try {
        const dblink::CursorPtr c =
            conn.OpenCursor(L"SELECT name, type FROM sqlite_master WHERE type <> 'table' AND name COLLATE NOCASE IN (" +
                            in + L") LIMIT 1");
        if (c && !c->IsEOF()) {
            Failed(c->GetText(0) + L" is a " + c->GetText(1) + L", not a table");
            return false;
        }
    } catch (const dblink::DbError& e) {
        Failed(e.Description());
        return false;
    }
    return true;
}

// Does nothing for a null connection, as after a frame that failed to start. In both other cases
// conn is null afterwards.
void CQVDMDatabaseOper::CloseConnection(dblink::ConnectionPtr& conn, bool keep)
{
    if (!conn) return;
    struct stat file {};
    // The file is recorded after the connection's last statement, so the record includes the
    // operation's own writes; taken earlier, it would not match at the next Connect.
    if (keep && !InWriteAheadLog(*conn) && StatFile(m_path, file)) {
        std::lock_guard<std::mutex> hold(m_idleLock);
        if (m_idle.conn) m_idle.conn->Close();
        m_idle = {std::move(conn), m_path, file};
        return;
    }
    conn->Close();
    conn.reset();
}

bool CQVDMDatabaseOper::ExecuteSql(dblink::Connection& conn, const CString& sql)
{
    try {
        conn.Execute(sql);
        return true;
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(sql);
        os::OutputDebugString(e.Description());
        return false;
    }
}

bool CQVDMDatabaseOper::ExecuteSql(dblink::Connection& conn, const CString& sql, const SqlArgs& args)
{
    if (args.empty()) return ExecuteSql(conn, sql);
    try {
        const dblink::StatementPtr statement = conn.Prepare(sql);
        // Places are numbered from 1, the vector from 0.
        for (std::size_t i = 0; i < args.size(); ++i) statement->BindText(static_cast<int>(i + 1), args[i]);
        statement->Execute();
        return true;
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(sql);
        os::OutputDebugString(e.Description());
        return false;
    }
}

bool CQVDMDatabaseOper::ExecuteAllOrNone(const std::vector<CString>& statements)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    // Declared after the frame, so it ends before the connection is given back. Leaving the loop
    // early skips Commit, and the statements already run do not stay.
    dblink::Transaction transaction(frame.Conn());
    for (const auto& sql : statements)
        if (!ExecuteSql(frame.Conn(), sql)) return false;
    transaction.Commit();
    return true;
}

dblink::CursorPtr CQVDMDatabaseOper::OpenRecordset(dblink::Connection& conn, const CString& sql)
{
    return OpenRecordset(conn, sql, {});
}

dblink::CursorPtr CQVDMDatabaseOper::OpenRecordset(dblink::Connection& conn, const CString& sql, const SqlArgs& args)
{
    return OpenCursorOf(conn, sql, args, !args.empty());
}

dblink::CursorPtr CQVDMDatabaseOper::OpenKeptRecordset(dblink::Connection& conn, const CString& sql)
{
    return OpenCursorOf(conn, sql, {}, true);
}

// Unlike ExecuteSql, a failure here is stored in m_lastError, so a caller that gets null can still
// report the reason.
dblink::CursorPtr CQVDMDatabaseOper::OpenCursorOf(dblink::Connection& conn, const CString& sql, const SqlArgs& args,
                                                  bool kept)
{
    try {
        return kept ? conn.OpenCursor(sql, args) : conn.OpenCursor(sql);
    } catch (const dblink::DbError& e) {
        Failed(e.Description());
        return nullptr;
    }
}

// The identity belongs to the connection, so pass the one that ran the insert. Gives -1 when there
// is no answer.
long long CQVDMDatabaseOper::GetLastInsertId(dblink::Connection& conn)
{
    auto cursor = OpenRecordset(conn, L"SELECT @@IDENTITY AS LastInsertID");
    if (!cursor || cursor->IsEOF()) return -1;
    return cursor->GetInt(L"LastInsertID");
}

bool CQVDMDatabaseOper::ReadDbVersion(int& version)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    return ReadDbVersion(frame.Conn(), version);
}

// The version is -1 after a failed query or an empty table, and 0 counts as read. Only the failed
// query records a reason, which Open relies on.
bool CQVDMDatabaseOper::ReadDbVersion(dblink::Connection& conn, int& version)
{
    version = -1;
    if (auto cursor = OpenKeptRecordset(conn, L"SELECT TOP 1 [VersionNumber] FROM VersionTable;")) {
        // A null version is a database error that reaches the caller.
        if (!cursor->IsEOF()) {
            if (cursor->IsNull(L"VersionNumber")) throw dblink::DbError(L"VersionNumber is null");
            version = static_cast<int>(cursor->GetInt(L"VersionNumber"));
        }
    }
    return version >= 0;
}

bool CQVDMDatabaseOper::WriteDbVersion(int version)
{
    dblink::ConnectionPtr conn;
    if (!Connect(conn)) return false;
    bool ok = ExecuteSql(*conn, CString::Formatted(L"UPDATE VersionTable SET [VersionNumber]=%d;", version));
    CloseConnection(conn);
    return ok;
}

// Values 1 and 2 for column ID of FloorTable_QD give FloorTable_QD.[ID] IN ('1','2'), or IN (?,?)
// with args. With no values out keeps its old text, so the result must be checked before using it.
bool CQVDMDatabaseOper::BuildTextInList(const std::vector<CString>& values, const CString& table, const CString& column,
                                        CString& out, SqlArgs* args)
{
    if (values.empty()) return false;
    out = table + L".[" + column + L"] IN (";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += L",";
        out += SqlValue(values[i], args);
    }
    out += L")";
    return true;
}

bool CQVDMDatabaseOper::BuildIntInList(const std::vector<int>& values, const CString& table, const CString& column,
                                       CString& out)
{
    if (values.empty()) return false;
    out = table + L".[" + column + L"] IN (";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += L",";
        out += CString::Formatted(L"%d", values[i]);
    }
    out += L")";
    return true;
}

// Compares the exact text, so "00" counts as a filter value.
bool CQVDMDatabaseOper::IsFilterValue(const CString& text) { return !text.empty() && text != L"0" && text != L"-1"; }

// The name must carry its suffix: "FloorTable_DE" gives "FloorTable_DE.[ID]",
// "FloorTable_DE.[EngFloor]" and so on, while "FloorTable" gives nothing.
std::vector<CString> CQVDMDatabaseOper::QualifiedColumns(const CString& table)
{
    std::vector<CString> out;
    for (const auto& t : kColumns) {
        if (table != CString(t.base) + L"_QD" && table != CString(t.base) + L"_DE") continue;
        for (const wchar_t* c : t.columns) out.push_back(table + L".[" + c + L"]");
    }
    return out;
}

// When the lock is not obtained in time or Connect fails, the connection stays null and the frame
// tests false; callers must test it before using Conn. The lock is released at once in the second
// case.
OperationFrame::OperationFrame(CQVDMDatabaseOper& db)
    : m_db(db), m_lock(kLockName), m_exceptions(std::uncaught_exceptions())
{
    if (!m_lock.Acquire(CQVDMDatabaseOper::LockWait())) return;
    if (!m_db.Connect(m_conn)) m_lock.Release();
}

// A higher exception count than at the start means this operation is being unwound, so its
// connection is closed, not kept. The lock is a member and outlives this body, so the file is
// recorded before another operation can change it.
OperationFrame::~OperationFrame() { m_db.CloseConnection(m_conn, std::uncaught_exceptions() == m_exceptions); }
