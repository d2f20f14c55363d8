#pragma once

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "DbLink/Database.h"
#include "QVResultBase/DatabaseOper.h"
#include "os/NamedLock.h"

// The seven tables of one item kind.
// The values of a statement's "?" places, in their order.
using SqlArgs = std::vector<CString>;

struct ResultTables {
    CString Eng, Floor, Component, Attr, AttrRecord, Result, ResultMapping;
};

// Engineering codes are integers in version 3, texts from version 5 on.
#ifdef QVRESULT_V1
constexpr int kNewestDbVersion = 3;
using CodeArg = int;
#else
constexpr int kNewestDbVersion = 5;
using CodeArg = const CString&;
#endif

class CQVDMDatabaseOper : public IQVDMDatabaseOper {
public:
    CQVDMDatabaseOper() = default;
    ~CQVDMDatabaseOper() override;
    CQVDMDatabaseOper(const CQVDMDatabaseOper&) = delete;
    CQVDMDatabaseOper& operator=(const CQVDMDatabaseOper&) = delete;

    bool SaveResultData(CalResultSet& set) override;
#ifdef QVRESULT_V1
    bool LoadResultData(CalResultSet& set, bool ordered) override;
    bool LoadResultsByComponents(const std::vector<CString>& compGuids, const CString& floor, int qdCode, int deCode,
                                 CalResultSet& set) override;
    bool LoadFloorResults(const std::vector<CString>& floors, CalResultSet& set) override;
    bool LoadRelatedResults(const CString& compGuid, const CString& floor, int qdCode, int deCode,
                            CalResultSet& set) override;
    // The first pass of LoadResultsByComponents.
    bool LoadComponentResults(const std::vector<CString>& compGuids, const CString& floor, int qdCode, int deCode,
                              CalResultSet& set);
    // " AND T.[QDCode]=n" and " AND T.[DECode]=n" for the codes greater than 0.
    CString BuildIntCodeConditions(int qdCode, int deCode) const;
#else
    bool LoadResultData(CalResultSet& set, const CString& qdCode, const CString& deCode, bool ordered,
                        bool buildIndex) override;
    bool LoadResultsByComponents(const std::vector<CString>& compGuids, const CString& floor, const CString& qdCode,
                                 const CString& deCode, CalResultSet& set, bool buildIndex) override;
    bool LoadFloorResults(const std::vector<CString>& floors, const CString& qdCode, const CString& deCode,
                          CalResultSet& set, bool buildIndex) override;
#endif

    bool DeleteResultsIn(const ResultFilter& filter) override;
    // Its two statements take their texts (codes, floors, GUIDs) as bound values.
    bool DeleteResultsNotIn(const std::vector<ResultFilter>& filters) override;
    bool DeleteResultsByKeys(const CString& qdCode, const CString& deCode, const ResultDeleteKeys& keys) override;
    bool PurgeUnmappedRows() override;
    bool KeepObjectNumFloors(const std::vector<CString>& floors);
#ifndef QVRESULT_V1
    bool KeepSysVariableFloors(const std::vector<CString>& floors);
#endif

    // The selection texts; given `args`, their text values are "?" places whose values it collects.
    CString BuildFilterWhere(const ResultFilter& filter, SqlArgs* args = nullptr) const;
    bool BuildFilterWheres(const ResultFilter& filter, std::vector<CString>& out) const;
    static bool BuildIdComplementConditions(const std::set<int>& ids, std::vector<CString>& out);
    static CString JoinConditionsWithOr(const std::vector<CString>& conditions);
    // Deletes the rows meeting any condition, 50 conditions a statement; every statement runs,
    // false when any failed.
    bool DeleteWhere(dblink::Connection& conn, const CString& table, const std::vector<CString>& conditions);
    // The mapping key of every complete result.
    CString BuildMappingSubSelect() const;
    // The statements of DeleteResultsByKeys, 50 groups each.
    std::vector<CString> BuildDeleteByKeys(const CString& qdCode, const CString& deCode,
                                           const ResultDeleteKeys& keys) const;
    CString BuildDeleteResultsIn(const ResultFilter& filter, std::vector<CString>& perAlternative) const;
    CString BuildDeleteResultsNotIn(const std::vector<ResultFilter>& filters, SqlArgs* args = nullptr) const;

    bool CompactDatabase() override;
#ifdef QVRESULT_V1
    double GetResultValueByType(bool isQD, const CString& qdCode, const CString& deCode, bool withKind20,
                                int unused) override;
    double GetBackfillValue(bool isQD, const CString& qdCode, const CString& deCode) override;
    double GetResultValueByCodes(bool isQD, const CString& qdCode, const CString& deCode) override;
    // " AND T.[IsQD]=.." and the code conditions of the value queries; false when a code is not a
    // whole number (it goes into the statement unquoted).
    bool BuildValueConditions(bool isQD, const CString& qdCode, const CString& deCode, CString& out) const;
    // The united value of every unit-type-3 pair of the query, times its divisor above 1.
    double SumUnitedValues(const CString& sql);
    CString BuildUserEditInsert(int calResultType, const UserEditEntry& entry) const;
#else
    bool GetResultValuesA(bool isQD, const CString& qdCode, const CString& deCode,
                          std::vector<NamedValue>& out) override;
    bool GetResultValuesB(bool isQD, const CString& qdCode, const CString& deCode,
                          std::vector<NamedValue>& out) override;
    bool GetResultValues(bool isQD, const CString& qdCode, const CString& deCode, int itemType, int unitType,
                         std::vector<NamedValue>& out);
    CString BuildUpdateUserEdit(const UserEditEntry& entry) const;
#endif
    bool UpdateUserEditResults(const std::vector<UserEditEntry>& entries) override;
    int AddUserEditedResult(const UserEditEntry& entry) override;

    bool FindRelatedComponents(const CString& compGuid, const CString& floor, CodeArg qdCode, CodeArg deCode,
                               RelatedComponents& found) override;
    bool GetRelatedComponents(const CString& floor, CodeArg qdCode, CodeArg deCode,
                              std::vector<RelatedComponents>& out) override;
    CString BuildFindRelated(const CString& compGuid, const CString& floor, CodeArg qdCode, CodeArg deCode) const;
    CString BuildGetRelated(const CString& floor, CodeArg qdCode, CodeArg deCode) const;
#ifndef QVRESULT_V1
    bool GetRelatedComponentsByFloors(const std::vector<CString>& floors,
                                      std::map<CString, std::vector<CString>, os::text::Utf16Less>& out) override;
#endif

    bool CheckDatabaseVersion() override;
    bool UpgradeDatabase(int version);
    CString GetLastErrorText() override { return m_lastError; }

    bool SaveObjectNums(const std::vector<ObjectNumRow>& rows) override;
    bool LoadObjectNums(std::vector<ObjectNumRow>& rows) override;
#ifdef QVRESULT_V1
    bool DeleteObjectNums(const std::vector<CString>& floors, const std::vector<CString>& compIndexes) override;
    static CString BuildDeleteObjectNums(const std::vector<CString>& floors, const std::vector<CString>& compIndexes);
#else
    bool DeleteObjectNums(const std::vector<CString>& floors, const std::vector<int>& compTypes) override;
    bool SaveSysVariables(const std::vector<SysVariableRow>& rows) override;
    bool LoadSysVariables(std::vector<SysVariableRow>& rows) override;
    bool DeleteSysVariables(const std::vector<SysVariableFilter>& filters) override;
    static CString BuildDeleteObjectNums(const std::vector<CString>& floors, const std::vector<int>& compTypes);
    static CString BuildDeleteSysVariables(const std::vector<SysVariableFilter>& filters);
#endif
    bool DeleteMappingRows(const std::vector<uint32_t>& ids) override;
    bool AddAttrRecordAndRelink(const AttrRecordRow& record, const CalResultEntry& entry) override;

    // The statement of the deletion above.
    CString BuildDeleteMappingRows(const std::vector<uint32_t>& ids) const;
    // Runs one statement (with the values of its places) in its own operation frame.
    bool ExecuteInFrame(const CString& sql, const SqlArgs& args = {});

    // The seven-table join, one row per result, the name ID its mapping row's key (made as the kind is set).
    const CString& BuildResultJoinSelect() const { return m_joinSelect; }
    static CString JoinSelectOf(const ResultTables& t);
    // " AND T.[QDCode]='..'" (bill items only) and " AND T.[DECode]='..'" for the codes that are set.
    CString BuildCodeConditions(const CString& qdCode, const CString& deCode) const;
#ifdef QVRESULT_V1
    CString CodeConditionsOf(int qdCode, int deCode) const { return BuildIntCodeConditions(qdCode, deCode); }
#else
    CString CodeConditionsOf(const CString& qdCode, const CString& deCode) const
    {
        return BuildCodeConditions(qdCode, deCode);
    }
#endif

    bool Open(const CString& path, bool isQD);
    bool SetDatabasePath(const CString& path);
    bool SetItemKind(bool isQD);
    const CString& DatabasePath() const { return m_path; }
    const ResultTables& Tables() const { return m_tables; }
    bool IsQD() const { return m_isQD; }

    // A connection to the current file; a connection that cannot be opened is shown to the user
    // (through the prompter: logged where there is no window). The connection an operation gave back
    // is taken again while the file is as that operation left it (the same file, size and change
    // time), so its schema is not read again; any other change to the file opens a new one.
    bool Connect(dblink::ConnectionPtr& conn);
    // The connection ends; `keep` gives it back for the next operation instead.
    void CloseConnection(dblink::ConnectionPtr& conn, bool keep = false);
    // False on a failing statement, whose text and error go to the debugger output.
    bool ExecuteSql(dblink::Connection& conn, const CString& sql);
    // The same with the values of the statement's "?" places, bound as texts in their order.
    bool ExecuteSql(dblink::Connection& conn, const CString& sql, const SqlArgs& args);
    // The statements in one transaction on a connection of their own: all or none.
    bool ExecuteAllOrNone(const std::vector<CString>& statements);
    // Null when the query cannot be opened (reported to no one).
    dblink::CursorPtr OpenRecordset(dblink::Connection& conn, const CString& sql);
    // The same with the texts of the query's "?" places in their order.
    dblink::CursorPtr OpenRecordset(dblink::Connection& conn, const CString& sql, const SqlArgs& args);
    // The same for a query that every operation runs again (the version's): its statement stays with the
    // connection that is taken again and is not prepared anew.
    dblink::CursorPtr OpenKeptRecordset(dblink::Connection& conn, const CString& sql);
    long long GetLastInsertId(dblink::Connection& conn);

    bool ReadDbVersion(int& version);
    // The same through the connection of an operation under way: a load reads the version and its rows
    // under one hold of the lock.
    bool ReadDbVersion(dblink::Connection& conn, int& version);
    bool WriteDbVersion(int version);
    bool NeedsUpgrade(int version) const { return version < kNewestDbVersion; }

    // table.[column] IN (values), text values quoted (or places, given `args`); false for no values.
    static bool BuildTextInList(const std::vector<CString>& values, const CString& table, const CString& column,
                                CString& out, SqlArgs* args = nullptr);
    static bool BuildIntInList(const std::vector<int>& values, const CString& table, const CString& column,
                               CString& out);
    // A bill or norm code filter counts when it is not empty, "0" or "-1".
    static bool IsFilterValue(const CString& text);
    // The table's columns as "T.[c]", ID first; empty for a table that is not one of the seven.
    static std::vector<CString> QualifiedColumns(const CString& table);

    // How long an operation waits for the database lock; 300000 ms unless a test shortens it.
    static void SetLockWait(unsigned ms);
    static unsigned LockWait();

private:
    // Keeps why an operation failed, with the file's name.
    void Failed(const CString& why);
    // The query's cursor, its statement taken from and given back to the connection's kept ones when
    // `kept`; null (the reason kept) when it cannot be opened.
    dblink::CursorPtr OpenCursorOf(dblink::Connection& conn, const CString& sql, const SqlArgs& args, bool kept);
    // A new connection's check: each result table of the file, and its version table, is a table (a
    // view of such a name would run the file's own query, or be read as no rows).
    bool ResultTablesAreTables(dblink::Connection& conn);
    // The six tables whole, then the mapping rows (with the code conditions, ordered or not).
    bool LoadAllRows(CalResultSet& set, const CString& codes, bool ordered, bool index);
    // Reads the join's rows into the set; rows whose component is not in `only` (when given) add
    // no entry.
    // `args` are the texts of the statement's "?" places: a statement with places is kept by the
    // connection for the next load of the same text (another floor's), not prepared again.
    bool LoadJoin(const CString& sql, CalResultSet& set, bool buildIndex, const std::set<CString>* only,
                  const SqlArgs& args = {});
    // Where the join's columns stand in its rows. Its select list names every column, so the places
    // are the same for every cursor of one text: found once, kept for the text's next load.
    struct JoinColumns;
    std::shared_ptr<const JoinColumns> JoinColumnsOf(const CString& sql, const dblink::Cursor& c);
    // The join's rows of the listed components (on `floor` when given), the join's statement and
    // conditions in `sql`.
    bool LoadComponentJoin(CString sql, const std::vector<CString>& compGuids, const CString& floor, CalResultSet& set,
                           bool buildIndex);

    CString m_path;
    ResultTables m_tables;
    CString m_joinSelect = JoinSelectOf(m_tables);
    bool m_isQD = false;
    CString m_lastError;
    // The connection the last operation gave back, and the file as it left it.
    struct IdleConnection {
        dblink::ConnectionPtr conn;
        CString path;
        struct stat file {};
    };
    std::mutex m_idleLock;
    IdleConnection m_idle;
    // The last join's text and where its columns stand.
    std::mutex m_joinColumnsLock;
    CString m_joinColumnsSql;
    std::shared_ptr<const JoinColumns> m_joinColumns;
};

// An operation's hold on the database: the lock, then its own connection; both let go at the end.
class OperationFrame {
public:
    explicit OperationFrame(CQVDMDatabaseOper& db);
    ~OperationFrame();
    OperationFrame(const OperationFrame&) = delete;
    OperationFrame& operator=(const OperationFrame&) = delete;
    explicit operator bool() const { return m_conn != nullptr; }
    dblink::Connection& Conn() { return *m_conn; }

private:
    CQVDMDatabaseOper& m_db;
    os::NamedLock m_lock;
    dblink::ConnectionPtr m_conn;
    int m_exceptions;  // in flight when the frame began: an operation that throws gives no connection back
};

// A text value in a statement: between single quotes, every quote in it doubled.
CString SqlText(const CString& value);
// A text value as the place "?", its value appended to `args`; without them, SqlText.
CString SqlValue(const CString& value, SqlArgs* args);
// A text inside a LIKE pattern with ESCAPE '\': "%", "_" and the escape character match only
// themselves; quotes doubled.
CString LikeText(const CString& value);
