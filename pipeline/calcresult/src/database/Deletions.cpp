#include "database/DatabaseOper.h"
#include "database/RowIO.h"

namespace {

constexpr std::size_t kConditionsPerStatement = 50;
constexpr std::size_t kGroupsPerStatement = 50;

CString InTexts(const std::vector<CString>& values, SqlArgs* args = nullptr)
{
    CString out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? L"," : L"") + SqlValue(values[i], args);
    return out;
}

}  // namespace

CString CQVDMDatabaseOper::BuildMappingSubSelect() const
{
    const ResultTables& t = m_tables;
    return CString::Formatted(
        L"SELECT %s FROM %s,%s,%s,%s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%s",
        Q(t.ResultMapping, L"ID"), t.ResultMapping, t.Eng, t.Floor, t.Component, t.Attr, t.AttrRecord, t.Result,
        Q(t.ResultMapping, L"EngID"), Q(t.Eng, L"ID"), Q(t.ResultMapping, L"FloorID"), Q(t.Floor, L"ID"),
        Q(t.ResultMapping, L"ComponentID"), Q(t.Component, L"ID"), Q(t.ResultMapping, L"AttrID"), Q(t.Attr, L"ID"),
        Q(t.ResultMapping, L"AttrRecordID"), Q(t.AttrRecord, L"ID"), Q(t.ResultMapping, L"ResultID"),
        Q(t.Result, L"ID"));
}

namespace {

// The condition of one alternative, or empty when it names nothing.
CString AlternativeCondition(const ResultTables& t, const ComponentFilter& f, SqlArgs* args)
{
    std::vector<CString> parts;
#ifdef QVRESULT_V1
    if (!f.CompIndex.empty()) parts.push_back(Q(t.Component, L"CompIndex") + L"=" + SqlValue(f.CompIndex, args));
#else
    if (f.CompType != -1) parts.push_back(CString::Formatted(L"%s=%d", Q(t.Component, L"CompType"), f.CompType));
#endif
    CString in;
    if (CQVDMDatabaseOper::BuildTextInList(f.CompGUIDs, t.Component, L"CompGUID", in, args)) parts.push_back(in);
    if (CQVDMDatabaseOper::BuildIntInList(f.ItemTypes, t.AttrRecord, L"ItemType", in)) parts.push_back(in);
    CString out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? L" AND " : L"") + parts[i];
    return out;
}

}  // namespace

// Steps 1 to 4 of a filter: codes and floors.
static CString CommonFilterWhere(const CQVDMDatabaseOper& db, const ResultFilter& f, SqlArgs* args = nullptr)
{
    const ResultTables& t = db.Tables();
    CString out = L" 1=1 ";
    if (db.IsQD() && CQVDMDatabaseOper::IsFilterValue(f.QDCode))
        out += L" AND " + Q(t.Eng, L"QDCode") + L"=" + SqlValue(f.QDCode, args);
    if (CQVDMDatabaseOper::IsFilterValue(f.DECode))
        out += L" AND " + Q(t.Eng, L"DECode") + L"=" + SqlValue(f.DECode, args);
    CString in;
    if (CQVDMDatabaseOper::BuildTextInList(f.QualityFloors, t.Floor, L"QualityFloor", in, args)) out += L" AND " + in;
    if (CQVDMDatabaseOper::BuildTextInList(f.EngFloors, t.Floor, L"EngFloor", in, args)) out += L" AND " + in;
    return out;
}

CString CQVDMDatabaseOper::BuildFilterWhere(const ResultFilter& filter, SqlArgs* args) const
{
    CString out = CommonFilterWhere(*this, filter, args);
    if (filter.ComponentFilters.empty()) return out;
    out += L" AND (";
    bool first = true;
    for (const auto& f : filter.ComponentFilters) {
        CString condition = AlternativeCondition(m_tables, f, args);
        if (condition.empty()) continue;
        out += (first ? L"" : L" OR ") + condition;
        first = false;
    }
    return out + L")";
}

bool CQVDMDatabaseOper::BuildFilterWheres(const ResultFilter& filter, std::vector<CString>& out) const
{
    if (filter.ComponentFilters.empty()) return true;
    const CString common = CommonFilterWhere(*this, filter) + L" AND ";
    for (const auto& f : filter.ComponentFilters) {
        CString condition = AlternativeCondition(m_tables, f, nullptr);
        if (!condition.empty()) out.push_back(common + condition);
    }
    return true;
}

bool CQVDMDatabaseOper::BuildIdComplementConditions(const std::set<int>& ids, std::vector<CString>& out)
{
    if (ids.empty()) {
        out.push_back(L"1=1");
        return true;
    }
    if (ids.size() == 1) {
        out.push_back(CString::Formatted(L"[ID]<>%d", *ids.begin()));
        return true;
    }
    std::vector<int> singles;
    std::vector<std::pair<int, int>> ranges;
    for (auto a = ids.begin(), b = std::next(a); b != ids.end(); ++a, ++b) {
        const long long gap = static_cast<long long>(*b) - *a - 1;
        if (gap <= 0) continue;
        if (gap <= 2) {
            for (int k = *a + 1; k < *b; ++k) singles.push_back(k);
        } else {
            ranges.emplace_back(*a + 1, *b - 1);
        }
    }
    out.push_back(CString::Formatted(L"[ID]<%d", *ids.begin()));
    out.push_back(CString::Formatted(L"[ID]>%d", *ids.rbegin()));
    if (!singles.empty()) {
        CString c;
        if (singles.size() >= 10) {
            c = L" [ID] IN (";
            for (std::size_t i = 0; i < singles.size(); ++i) c += CString::Formatted(i ? L",%d" : L"%d", singles[i]);
            c += L")";
        } else {
            for (std::size_t i = 0; i < singles.size(); ++i)
                c += CString::Formatted(i ? L" OR [ID]=%d" : L"[ID]=%d", singles[i]);
        }
        out.push_back(c);
    }
    for (const auto& [from, to] : ranges) out.push_back(CString::Formatted(L"[ID]>=%d AND [ID]<=%d", from, to));
    return true;
}

CString CQVDMDatabaseOper::JoinConditionsWithOr(const std::vector<CString>& conditions)
{
    CString out;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const CString& c = conditions[i];
        const bool bare = c.find(L"OR") == CString::npos && c.find(L"IN") == CString::npos;
        out += (i ? L" OR " : L"") + (bare ? L"(" + c + L")" : c);
    }
    return out;
}

bool CQVDMDatabaseOper::DeleteWhere(dblink::Connection& conn, const CString& table,
                                    const std::vector<CString>& conditions)
{
    const CString head = L"DELETE * FROM " + table;
    if (conditions.size() == 1) return ExecuteSql(conn, head + L" WHERE " + conditions[0] + L";");
    bool all = true;
    for (std::size_t at = 0; at < conditions.size(); at += kConditionsPerStatement) {
        const std::vector<CString> batch(
            conditions.begin() + at, conditions.begin() + std::min(conditions.size(), at + kConditionsPerStatement));
        all = ExecuteSql(conn, head + L" WHERE " + JoinConditionsWithOr(batch) + L";") && all;
    }
    return all;
}

CString CQVDMDatabaseOper::BuildDeleteResultsIn(const ResultFilter& filter, std::vector<CString>& perAlternative) const
{
    const CString head = L"DELETE * FROM " + m_tables.ResultMapping + L" WHERE " + Q(m_tables.ResultMapping, L"ID") +
                         L" IN (" + BuildMappingSubSelect();
    bool listsGuids = false;
    for (const auto& f : filter.ComponentFilters) listsGuids = listsGuids || !f.CompGUIDs.empty();
    if (listsGuids) {
        std::vector<CString> wheres;
        BuildFilterWheres(filter, wheres);
        for (const auto& w : wheres) perAlternative.push_back(head + L" AND " + w + L");");
        return {};
    }
    CString sql = head + L" AND " + BuildFilterWhere(filter) + L")";
    if (filter.ExcludedCompGUIDs.empty()) return sql + L";";
    const ResultTables& t = m_tables;
    sql += L" AND " + Q(t.ResultMapping, L"ID") + L" NOT IN (";
    sql += CString::Formatted(L"SELECT %s FROM %s,%s WHERE %s=%s AND ", Q(t.ResultMapping, L"ID"), t.ResultMapping,
                              t.Component, Q(t.ResultMapping, L"ComponentID"), Q(t.Component, L"ID"));
    return sql + t.Component + L".[CompGUID] IN (" + InTexts(filter.ExcludedCompGUIDs) + L"));";
}

bool CQVDMDatabaseOper::DeleteResultsIn(const ResultFilter& filter)
{
    std::vector<CString> perAlternative;
    const CString single = BuildDeleteResultsIn(filter, perAlternative);
    if (single.empty() && perAlternative.empty()) return false;
    OperationFrame frame(*this);
    if (!frame) return false;
    if (!single.empty()) return ExecuteSql(frame.Conn(), single);
    bool all = true;
    for (const auto& sql : perAlternative) all = ExecuteSql(frame.Conn(), sql) && all;
    return all;
}

CString CQVDMDatabaseOper::BuildDeleteResultsNotIn(const std::vector<ResultFilter>& filters, SqlArgs* args) const
{
    CString sql = L"DELETE * FROM " + m_tables.ResultMapping + L" WHERE " + Q(m_tables.ResultMapping, L"ID") +
                  L" NOT IN (" + BuildMappingSubSelect();
    if (!filters.empty()) {
        sql += L" AND (";
        for (std::size_t i = 0; i < filters.size(); ++i)
            sql += (i ? L" OR " : L"") + BuildFilterWhere(filters[i], args);
        sql += L")";
    }
    return sql + L");";
}

bool CQVDMDatabaseOper::DeleteResultsNotIn(const std::vector<ResultFilter>& filters)
{
    SqlArgs args;
    const CString sql = BuildDeleteResultsNotIn(filters, &args);
    OperationFrame frame(*this);
    if (!frame || !ExecuteSql(frame.Conn(), sql, args)) return false;
#ifdef QVRESULT_V1
    return true;  // the object numbers are kept whole here
#else
    std::vector<CString> floors;
    for (const auto& f : filters) floors.insert(floors.end(), f.EngFloors.begin(), f.EngFloors.end());
    if (floors.empty()) return true;
    // Each waits for the lock again: this thread holds it, so it has it at once.
    const bool objectNums = KeepObjectNumFloors(floors);
    const bool sysVariables = KeepSysVariableFloors(floors);
    return objectNums && sysVariables;
#endif
}

bool CQVDMDatabaseOper::KeepObjectNumFloors(const std::vector<CString>& floors)
{
    if (floors.empty()) return true;
    SqlArgs args;
    return ExecuteInFrame(L"DELETE * FROM ObjectNumTable WHERE [ByFloor] NOT IN (" + InTexts(floors, &args) + L");",
                          args);
}

#ifndef QVRESULT_V1
bool CQVDMDatabaseOper::KeepSysVariableFloors(const std::vector<CString>& floors)
{
    if (floors.empty()) return true;
    SqlArgs args;
    return ExecuteInFrame(L"DELETE * FROM SysVariableTable WHERE [EngFloor] NOT IN (" + InTexts(floors, &args) + L");",
                          args);
}
#endif

std::vector<CString> CQVDMDatabaseOper::BuildDeleteByKeys(const CString& qdCode, const CString& deCode,
                                                          const ResultDeleteKeys& keys) const
{
    std::vector<CString> statements;
    if (keys.Groups.empty() || keys.EngFloor.empty() || keys.QualityFloor.empty()) return statements;
    const ResultTables& t = m_tables;
    const CString head = L"DELETE * FROM " + t.ResultMapping + L" WHERE " + Q(t.ResultMapping, L"ID") + L" IN ( ";
    CString common = BuildMappingSubSelect();
    if (m_isQD && IsFilterValue(qdCode)) common += L" AND " + Q(t.Eng, L"QDCode") + L"=" + SqlText(qdCode);
    if (IsFilterValue(deCode)) common += L" AND " + Q(t.Eng, L"DECode") + L"=" + SqlText(deCode);
    common += L" AND " + Q(t.Component, L"EngFloor") + L"=" + SqlText(keys.EngFloor);
    common += L" AND " + Q(t.Floor, L"QualityFloor") + L"=" + SqlText(keys.QualityFloor);
    for (std::size_t at = 0; at < keys.Groups.size(); at += kGroupsPerStatement) {
        CString clause = L" AND ( ";
        const std::size_t end = std::min(keys.Groups.size(), at + kGroupsPerStatement);
        for (std::size_t i = at; i < end; ++i) {
            const ComponentGuidGroup& g = keys.Groups[i];
            if (i > at) clause += L" OR ";
#ifdef QVRESULT_V1
            clause += L"(" + Q(t.Component, L"CompIndex") + L"=" + SqlText(g.CompIndex);
#else
            clause += L"(" + CString::Formatted(L"%s=%d", Q(t.Component, L"CompType"), g.CompType);
#endif
            clause += L" AND " + Q(t.Component, L"CompGUID") + L" IN ( " + SqlText(g.CompGUID);
            for (const auto& more : g.MoreCompGUIDs) clause += L", " + SqlText(more);
            clause += L")";
            if (!g.ItemTypes.empty()) {
                clause += L" AND " + t.AttrRecord + L".[ItemType] IN (";
                for (std::size_t k = 0; k < g.ItemTypes.size(); ++k)
                    clause += CString::Formatted(k ? L",%d" : L"%d", g.ItemTypes[k]);
                clause += L")";
            }
            clause += L")";
        }
        statements.push_back(head + common + clause + L")" + L" );");
    }
    return statements;
}

bool CQVDMDatabaseOper::DeleteResultsByKeys(const CString& qdCode, const CString& deCode, const ResultDeleteKeys& keys)
{
    const std::vector<CString> statements = BuildDeleteByKeys(qdCode, deCode, keys);
    if (statements.empty()) return true;
    return ExecuteAllOrNone(statements);
}

bool CQVDMDatabaseOper::PurgeUnmappedRows()
{
    OperationFrame frame(*this);
    if (!frame) return false;
    dblink::Connection& conn = frame.Conn();
    std::set<int> keys[6];
    {
        // Without the mapping rows nothing is known to be unreferenced: nothing is deleted.
        auto c = OpenRecordset(conn,
                               L"SELECT [EngID], [FloorID], [ComponentID], [AttrID], [AttrRecordID], [ResultID] FROM " +
                                   m_tables.ResultMapping + L";");
        if (!c) return false;
        for (; !c->IsEOF(); c->MoveNext()) {
            for (int i = 0; i < 6; ++i) keys[i].insert(ReadInt(*c, i));
        }
    }
    const CString* tables[] = {&m_tables.Eng,  &m_tables.Floor,      &m_tables.Component,
                               &m_tables.Attr, &m_tables.AttrRecord, &m_tables.Result};
    for (int i = 0; i < 6; ++i) {
        std::vector<CString> conditions;
        BuildIdComplementConditions(keys[i], conditions);
        if (!DeleteWhere(conn, *tables[i], conditions)) return false;
    }
    return true;
}
