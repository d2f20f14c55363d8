/*
 * Brings a result database up to the newest version number, or reports that it cannot.
 * CheckDatabaseVersion reads the stored number and calls UpgradeDatabase only when needed. With
 * QVRESULT_V1 the upgrade just adds a column to two component tables; otherwise it rewrites bill
 * categories, converts the engineering tables to text codes and creates SysVariableTable. Either
 * way the steps and the new number share one transaction, failed statements are turned into
 * exceptions to reach a single handler, and the current version held in memory is set again at the
 * end to fit the outcome.
 */
#include "database/DatabaseOper.h"
#include "database/LibUpgradeMap.h"
#include "database/ListText.h"
#include "database/RowIO.h"
#include "formula/WStrHelpers.h"
#include "os/DebugOutput.h"
#include "uikit/KitBox.h"

#include <algorithm>

bool CQVDMDatabaseOper::CheckDatabaseVersion()
{
    int version = -1;
    // A version that cannot be read is a failure, not a reason to upgrade.
    if (!ReadDbVersion(version)) return false;
    if (!NeedsUpgrade(version)) return true;
    return UpgradeDatabase(version);
}

#ifdef QVRESULT_V1

// Versions below 2 lack the components' AddInfoItems; version 2 only needs the new number. One
// transaction, the number included: a rerun after a failure never meets a column added twice.
bool CQVDMDatabaseOper::UpgradeDatabase(int version)
{
    OperationFrame frame(*this);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    bool ok = true;
    try {
        dblink::Transaction transaction(conn);
        // Steps below 0 change nothing; a damaged number must not make the walk long.
        for (int step = std::max(version, 0); step < kNewestDbVersion; ++step) {
            SetCurrentDbVersion(step);
            // Step 1 is the only one with work. A file at version 0 or 1 passes through it and
            // gets the column; one at version 2 starts beyond it and gets only the new number.
            if (step != 1) continue;
            for (const wchar_t* table : {L"ComponentTable_QD", L"ComponentTable_DE"})
                if (!ExecuteSql(conn, CString(L"ALTER TABLE ") + table + L" ADD COLUMN [AddInfoItems] MEMO;"))
                    throw dblink::DbError(L"upgrade statement failed");
        }
        if (!ExecuteSql(conn, CString::Formatted(L"UPDATE VersionTable SET [VersionNumber]=%d;", kNewestDbVersion)))
            throw dblink::DbError(L"upgrade statement failed");
        transaction.Commit();
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(e.Description());
        ok = false;
    }
    // The conversion loop moved the current version along, so it is set again here: the newest
    // after a commit, the number the file came with after a failure.
    SetCurrentDbVersion(ok ? kNewestDbVersion : version);
    return ok;
}

#else

namespace {

// Width of one window of ID values, not a count of rows: gaps in the keys and the IsQD filter make
// a batch smaller. It also bounds how many texts are held in memory at once.
constexpr int kCategoryBatch = 9000;

// A statement of the upgrade; a failure ends it.
void Run(CQVDMDatabaseOper& db, dblink::Connection& conn, const CString& sql)
{
    if (!db.ExecuteSql(conn, sql)) throw dblink::DbError(L"upgrade statement failed");
}

// The bill results' categories in the current form, 9000 keys a statement.
void ConvertCategories(dblink::Connection& conn, const CString& table)
{
    int largest = 0;
    {
        auto c = conn.OpenCursor(L"SELECT COUNT(*) as TotalCount, max(ID) as maxId FROM " + table);
        // The count is checked first because max(ID) over an empty table is null. An empty table
        // leaves largest at 0 and the function returns below.
        if (!c->IsEOF() && ReadInt(*c, c->ColumnIndex(L"TotalCount")) > 0)
            largest = ReadInt(*c, c->ColumnIndex(L"maxId"));
    }
    if (largest < 1) return;
    auto update = conn.Prepare(L"UPDATE " + table + L" SET [Category]=? WHERE [ID]=?");
    // Division rounded up. For a largest ID of 20000, 20000 / 9000 is 2 with a remainder, so there
    // are 3 batches: 1 to 9000, 9001 to 18000 and 18001 to 20000.
    const int batches = largest / kCategoryBatch + (largest % kCategoryBatch ? 1 : 0);
    for (int k = 0; k < batches; ++k) {
        // The lower bound is exclusive and the upper inclusive, so neighbouring windows neither
        // overlap nor leave out a key. A row converted twice would have its new form decoded as
        // the old one.
        const int from = kCategoryBatch * k, to = std::min(kCategoryBatch * (k + 1), largest);
        // The batch is collected first and the cursor closed at the end of the inner block, so no
        // row is updated while a cursor still reads the table.
        std::vector<std::pair<int, CString>> rows;
        {
            auto c = conn.OpenCursor(L"SELECT * FROM " + table +
                                     CString::Formatted(L" WHERE [ID]>%d AND [ID]<=%d AND [IsQD]=true", from, to) +
                                     L" ORDER BY ID");
            const int id = c->ColumnIndex(L"ID"), category = c->ColumnIndex(L"Category");
            for (; !c->IsEOF(); c->MoveNext()) {
                ResultRow r;
                r.IsQD = true;
                // Decoding has to see the old form, which is why UpgradeDatabase sets the current
                // version to 4 before calling this.
                DecodeBillCategory(ReadText(*c, category), r.Category);
                rows.emplace_back(ReadInt(*c, id), EncodeBillCategory(r.Category));
            }
        }
        for (const auto& [id, text] : rows) {
            update->BindText(1, text);
            update->BindInt(2, id);
            update->Execute();
        }
    }
}

// The engineering table: code columns made texts, names widened, old codes mapped to the new
// libraries.
void ConvertEngTable(CQVDMDatabaseOper& db, dblink::Connection& conn, const CString& table, bool isQD,
                     const LibUpgradeMap& map)
{
    // All rows are read before the columns change type, in the version 4 layout passed to
    // ReadEngRow. The whole table is therefore held in memory.
    std::vector<EngRow> rows;
    {
        auto c = conn.OpenCursor(L"SELECT * FROM " + table + L" ORDER BY ID");
        EngColumns k(*c, true);
        for (; !c->IsEOF(); c->MoveNext()) {
            rows.emplace_back();
            ReadEngRow(*c, k, rows.back(), 4, isQD);
        }
    }
    // The columns must be texts before the updates below, since a mapped code is replaced by the
    // library's Guid.
    Run(db, conn, L"ALTER TABLE " + table + L" ALTER COLUMN [QDCode] varchar(50) DEFAULT \"0\";");
    Run(db, conn, L"ALTER TABLE " + table + L" ALTER COLUMN [DECode] varchar(50) DEFAULT \"0\";");
    Run(db, conn, L"ALTER TABLE " + table + L" ALTER COLUMN [QDName] varchar(255);");
    Run(db, conn, L"ALTER TABLE " + table + L" ALTER COLUMN [DEName] varchar(255);");
    for (const auto& row : rows) {
        // The old values are the starting point: a code the map does not know keeps its code and
        // name, and is simply written back as text.
        CString qdCode = row.QDCode, qdName = row.QDName, deCode = row.DECode, deName = row.DEName;
        // The comma makes both assignments part of the one if, so code and name change together or
        // not at all.
        if (const auto* t = map.FindBillLib(ReadWInt(row.QDCode))) qdCode = t->Guid, qdName = t->Path;
        if (const auto* t = map.FindQuotaLib(ReadWInt(row.DECode))) deCode = t->Guid, deName = t->Path;
        Run(db, conn,
            CString::Formatted(L"UPDATE %s SET %s=%s, %s=%s, %s=%s, %s=%s WHERE %s=%d", table, Q(table, L"QDCode"),
                               SqlText(qdCode), Q(table, L"DECode"), SqlText(deCode), Q(table, L"QDName"),
                               SqlText(qdName), Q(table, L"DEName"), SqlText(deName), Q(table, L"ID"), row.ID));
    }
}

}  // namespace

// The whole upgrade, the new version included, is one transaction: a failed step leaves the file
// as it was, so a second run never meets half-converted categories (which the version-4 rule
// would then decode wrongly).
bool CQVDMDatabaseOper::UpgradeDatabase(int version)
{
    if (version >= kNewestDbVersion) return true;
    if (version < 4) {
        uikit::KitBox(L"计算结果数据库版本过低，不支持升级！", L"Tavrel土建", uikit::MB_OK);
        return false;
    }
    LibUpgradeMap map;
    map.Load();
    // The loop below switches the item kind, so the caller's kind is remembered and put back after
    // success and failure alike.
    const bool kind = m_isQD;
    OperationFrame frame(*this);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    SetCurrentDbVersion(4);
    bool ok = true;
    try {
        dblink::Transaction transaction(conn);
        for (bool isQD : {true, false}) {
            // Must come before m_tables is used, as the table names of this pass are taken from
            // it.
            SetItemKind(isQD);
            // ConvertCategories touches only rows with IsQD true, so it runs in the bill pass
            // alone.
            if (isQD) ConvertCategories(conn, m_tables.Result);
            ConvertEngTable(*this, conn, m_tables.Eng, isQD, map);
        }
        Run(*this, conn,
            L"CREATE TABLE SysVariableTable (ID autoincrement(1,1) primary key, [VarName] varchar(100), "
            L"[VarExpression] MEMO, "
            L"[VarValue] FLOAT, [EngFloor] varchar(100), [Unit] varchar(20) );");
        // Written in the same transaction as the conversions, so the file never carries the new
        // number without the new contents.
        Run(*this, conn, CString::Formatted(L"UPDATE VersionTable SET [VersionNumber]=%d;", kNewestDbVersion));
        transaction.Commit();
    } catch (const dblink::DbError& e) {
        os::OutputDebugString(e.Description());
        ok = false;
    }
    SetItemKind(kind);
    SetCurrentDbVersion(ok ? kNewestDbVersion : 4);
    return ok;
}

#endif
