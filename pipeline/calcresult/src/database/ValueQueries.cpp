/*
 * Adds up stored calculation results for given QD and DE codes, with two sets of methods that
 * QVRESULT_V1 chooses between. With the macro, each query method joins the result tables, takes
 * its filter from BuildValueConditions and returns one sum, or NaN on failure; two of them hand
 * their statement to SumUnitedValues, while the backfill query decodes the result items itself.
 * Without the macro, GetResultValues runs one statement and returns three named sums. Where the
 * united strategy forms the values, the rows are first copied out of the recordset and evaluated
 * after the operation frame has ended.
 */
#include <limits>

#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "database/RowIO.h"
#include "formula/FormulaStrategy.h"
#include "formula/WStrHelpers.h"

namespace {

#ifndef QVRESULT_V1
// These are values of the SubCompType column that choose the group in GetResultValues: 312 goes to
// the first sum, 314 to the second and 313 to the third.
constexpr int kTrenchType = 312;
constexpr int kPitType = 314;
constexpr int kEarthworkType = 313;

using ResultPairs = std::vector<std::pair<AttrRecordRow, ResultRow>>;
#endif

}  // namespace

#ifdef QVRESULT_V1
namespace {

// A whole number, as the code columns of this version hold.
bool IsWholeNumber(const CString& text)
{
    // A sign is skipped only when something follows it, so "-7" passes, while a lone "-" is tested
    // as a digit and fails.
    std::size_t at = text.size() > 1 && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    // Only an empty text ends here, since a skipped sign implies at least one more character.
    if (at >= text.size()) return false;
    for (; at < text.size(); ++at)
        if (text[at] < L'0' || text[at] > L'9') return false;
    return true;
}

// One select list feeds both row readers of SumUnitedValues. The names carry no table, so each
// must occur in just one of the joined tables or the statement becomes ambiguous.
const wchar_t kPairColumns[] =
    L"[AttrName],[IsQD],[QDIndex],[Index],[Name],[Unit],[UnitType],[MutiType],[ItemType],[Expression],[ResultItems],["
    L"ResultZengJias],"
    L"[ResultKouJians],[CalResultType],[UserEditResult]";

// The failure result of the sums, kept apart from a true total of 0. NaN compares unequal even to
// itself, so a caller has to test for it with isnan.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Builds the tail that callers append behind their joins; it starts with AND, so a WHERE must
// stand before it, and the FROM list must name the Eng and AttrRecord tables. An empty code adds
// no condition. For isQD true, qdCode "101" and an empty deCode the tail asks for IsQD=true and
// QDCode=101. When a code is refused, out may already hold the first conditions, so it must not be
// used.
bool CQVDMDatabaseOper::BuildValueConditions(bool isQD, const CString& qdCode, const CString& deCode,
                                             CString& out) const
{
    out = L" AND " + Q(m_tables.AttrRecord, L"IsQD") + (isQD ? L"=true" : L"=false");
    // The codes go into the statement unquoted: anything but a whole number is refused.
    if (!qdCode.empty()) {
        if (!IsWholeNumber(qdCode)) return false;
        out += CString::Formatted(L" AND %s=%s", Q(m_tables.Eng, L"QDCode"), qdCode);
    }
    if (!deCode.empty()) {
        if (!IsWholeNumber(deCode)) return false;
        out += CString::Formatted(L" AND %s=%s", Q(m_tables.Eng, L"DECode"), deCode);
    }
    return true;
}

// Runs a statement that selects kPairColumns and adds up the rows of unit type 3. A row whose
// value text cannot be formed is left out of the sum, whereas a failed frame or statement makes
// the whole result NaN. No matching rows give 0.
double CQVDMDatabaseOper::SumUnitedValues(const CString& sql)
{
    std::vector<std::pair<AttrRecordRow, ResultRow>> pairs;
    {
        OperationFrame frame(*this);
        if (!frame) return kNoValue;
        auto c = OpenRecordset(frame.Conn(), sql);
        if (!c) return kNoValue;
        const AttrRecordColumns recordColumns(*c, false);
        const ResultColumns resultColumns(*c, false);
        for (; !c->IsEOF(); c->MoveNext()) {
            std::pair<AttrRecordRow, ResultRow> pair;
            ReadAttrRecordRow(*c, recordColumns, pair.first);
            // The unit type belongs to the attribute record in this version, so the test can come
            // before the result half of the row is read.
            if (pair.first.UnitType != 3) continue;
            ReadResultRow(*c, resultColumns, pair.second);
            pairs.push_back(std::move(pair));
        }
    }
    CQVDMUniteFormulaResultStrategy united;
    double sum = 0;
    for (const auto& [record, result] : pairs) {
        FormulaRequest request;
        request.UnitType = record.UnitType;
        request.Divisor = record.MutiType;
        request.Expression = record.Expression;
        CString value;
        if (!united.FormValueText(result, request, value)) continue;
        double v = ReadWReal(value);
        // MutiType went into the request as the divisor, and the factor is put back here to get
        // the full quantity. A value text of 1.25 with MutiType 100 adds 125; a MutiType of 1 or
        // less leaves the value as it is.
        if (record.MutiType > 1) v *= record.MutiType;
        sum += v;
    }
    return sum;
}

// The component table is joined in although no column of it is selected, so a mapping row counts
// only when its component exists. Item type 1 is taken in each case, and withKind20 adds item type
// 20.
double CQVDMDatabaseOper::GetResultValueByType(bool isQD, const CString& qdCode, const CString& deCode, bool withKind20,
                                               int)
{
    const ResultTables& t = m_tables;
    CString conditions;
    if (!BuildValueConditions(isQD, qdCode, deCode, conditions)) return kNoValue;
    CString sql = CString::Formatted(L"SELECT %s FROM %s,%s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s",
                                     kPairColumns, t.ResultMapping, t.Eng, t.Component, t.AttrRecord, t.Result,
                                     Q(t.ResultMapping, L"EngID"), Q(t.Eng, L"ID"), Q(t.ResultMapping, L"ComponentID"),
                                     Q(t.Component, L"ID"), Q(t.ResultMapping, L"AttrRecordID"), Q(t.AttrRecord, L"ID"),
                                     Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID")) +
                  conditions;
    const CString itemType = Q(t.AttrRecord, L"ItemType");
    // The parentheses keep the OR together; without them AND would bind tighter, and rows of item
    // type 20 would come in without the joins and code filters.
    if (withKind20) sql += CString::Formatted(L" AND (%s=%d OR %s=%d)", itemType, 1, itemType, 20);
    else sql += CString::Formatted(L" AND %s=%d", itemType, 1);
    return SumUnitedValues(sql + L";");
}

// Works like GetResultValueByType with the fixed item type 22 and without the component join, so
// rows count here whether or not their component exists.
double CQVDMDatabaseOper::GetResultValueByCodes(bool isQD, const CString& qdCode, const CString& deCode)
{
    const ResultTables& t = m_tables;
    CString conditions;
    if (!BuildValueConditions(isQD, qdCode, deCode, conditions)) return kNoValue;
    const CString sql =
        CString::Formatted(L"SELECT %s FROM %s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%d", kPairColumns,
                           t.ResultMapping, t.Eng, t.AttrRecord, t.Result, Q(t.ResultMapping, L"EngID"),
                           Q(t.Eng, L"ID"), Q(t.ResultMapping, L"AttrRecordID"), Q(t.AttrRecord, L"ID"),
                           Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"), Q(t.AttrRecord, L"ItemType"), 22) +
        conditions + L";";
    return SumUnitedValues(sql);
}

// The backfill quantities: the kind-2 items of the results whose items name "HUITIAN", in m3.
double CQVDMDatabaseOper::GetBackfillValue(bool isQD, const CString& qdCode, const CString& deCode)
{
    const ResultTables& t = m_tables;
    CString conditions;
    if (!BuildValueConditions(isQD, qdCode, deCode, conditions)) return kNoValue;
    // In the format text %% stands for one percent sign, so with 2 for %d the pattern becomes
    // '%2~~HUITIAN~~%', which finds the item anywhere in the encoded list.
    const CString sql =
        CString::Formatted(
            L"SELECT %s FROM %s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s LIKE '%%%d~~HUITIAN~~%%'",
            Q(t.Result, L"ResultItems"), t.ResultMapping, t.Eng, t.AttrRecord, t.Result, Q(t.ResultMapping, L"EngID"),
            Q(t.Eng, L"ID"), Q(t.ResultMapping, L"AttrRecordID"), Q(t.AttrRecord, L"ID"),
            Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"), Q(t.Result, L"ResultItems"), 2) +
        conditions + L";";
    double sum = 0;
    OperationFrame frame(*this);
    if (!frame) return kNoValue;
    auto c = OpenRecordset(frame.Conn(), sql);
    if (!c) return kNoValue;
    for (; !c->IsEOF(); c->MoveNext()) {
        std::vector<ResultItem> items;
        DecodeList(ReadText(*c, 0), items);
        // The statement chooses whole result rows and this test chooses among their items, which
        // it does by kind alone.
        for (const auto& item : items)
            if (item.Kind == 2) sum += item.Value;
    }
    // The item values add up in units of a billionth of a cubic metre, so a sum of 2500000000
    // returns 2.5. The sum is a double, so the fraction is kept.
    return sum / 1000000000;
}
#else
// This method and GetResultValuesB differ only in the item type, 22 here and 112 there; both ask
// for unit type 3.
bool CQVDMDatabaseOper::GetResultValuesA(bool isQD, const CString& qdCode, const CString& deCode,
                                         std::vector<NamedValue>& out)
{
    return GetResultValues(isQD, qdCode, deCode, 22, 3, out);
}

bool CQVDMDatabaseOper::GetResultValuesB(bool isQD, const CString& qdCode, const CString& deCode,
                                         std::vector<NamedValue>& out)
{
    return GetResultValues(isQD, qdCode, deCode, 112, 3, out);
}

// On success out holds three entries in fixed order, with 0 for a group that has no rows. Because
// out is cleared first, it is empty after a failure.
bool CQVDMDatabaseOper::GetResultValues(bool isQD, const CString& qdCode, const CString& deCode, int itemType,
                                        int unitType, std::vector<NamedValue>& out)
{
    out.clear();
    const ResultTables& t = m_tables;
    // The order of the select list matters: the two texts hold 6 and 10 columns, indexes 0 to 15,
    // so CompType and SubCompType land on 16 and 17, where the loop reads them by number. A column
    // added before them shifts both.
    CString sql = CString::Formatted(
        L"SELECT %s,%s,%s,%s FROM %s,%s,%s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%d AND "
        L"%s=%d",
        L"[RefGUID],[Index],[Name],[Unit],[ItemType],[Expression]",
        L"[ResultItems],[ResultZengJias],[ResultKouJians],[CalResultType],[UserEditResult],[UnitType],[MutiType],[IsQD]"
        L",[Category],[QdListIndex]",
        Q(t.Component, L"CompType"), Q(t.Attr, L"SubCompType"), t.ResultMapping, t.Eng, t.AttrRecord, t.Result,
        t.Component, t.Attr, Q(t.ResultMapping, L"EngID"), Q(t.Eng, L"ID"), Q(t.ResultMapping, L"AttrRecordID"),
        Q(t.AttrRecord, L"ID"), Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"), Q(t.ResultMapping, L"ComponentID"),
        Q(t.Component, L"ID"), Q(t.ResultMapping, L"AttrID"), Q(t.Attr, L"ID"), Q(t.AttrRecord, L"ItemType"), itemType,
        Q(t.Result, L"UnitType"), unitType);
    sql += L" AND " + Q(t.Result, L"IsQD") + (isQD ? L"=true" : L"=false");
    // The QD code filters only when the database was opened in QD mode, the DE code in either
    // mode. SqlText makes the code a text literal here, so it need not be a number.
    if (m_isQD && IsFilterValue(qdCode)) sql += L" AND " + Q(t.Eng, L"QDCode") + L"=" + SqlText(qdCode);
    if (IsFilterValue(deCode)) sql += L" AND " + Q(t.Eng, L"DECode") + L"=" + SqlText(deCode);
    sql += L";";

    ResultPairs groups[3];
    {
        OperationFrame frame(*this);
        if (!frame) return false;
        int version = 0;
        if (!ReadDbVersion(frame.Conn(), version)) return false;
        auto c = OpenRecordset(frame.Conn(), sql);
        if (!c) return false;  // a statement that fails is no three zeros
        const AttrRecordColumns recordColumns(*c, false);
        const ResultColumns resultColumns(*c, false);
        for (; !c->IsEOF(); c->MoveNext()) {
            // Both types are read before the row is decoded, so rows that belong to no sum cost
            // nothing more.
            const int compType = ReadInt(*c, 16), subType = ReadInt(*c, 17);
            if (compType == -1) continue;
            // A subtype of -1 counts with the third group; other subtypes outside the three
            // constants give -1 and the row is skipped.
            const int group = subType == kTrenchType                         ? 0
                              : subType == kPitType                          ? 1
                              : (subType == kEarthworkType || subType == -1) ? 2
                                                                             : -1;
            if (group < 0) continue;
            std::pair<AttrRecordRow, ResultRow> pair;
            ReadAttrRecordRow(*c, recordColumns, pair.first);
            ReadResultRow(*c, resultColumns, pair.second);
            groups[group].push_back(std::move(pair));
        }
    }
    CQVDMUniteFormulaResultStrategy united;
    // The order must match the group numbers given out above, since the index links each name to
    // its rows.
    const wchar_t* names[] = {L"地槽", L"地坑", L"土方"};
    for (int g = 0; g < 3; ++g) {
        double sum = 0;
        for (const auto& pair : groups[g]) {
            FormulaRequest request;
            // Unit type and divisor come from the result row in this version; only the expression
            // is taken from the attribute record.
            request.UnitType = pair.second.UnitType;
            request.Divisor = pair.second.MutiType;
            request.Expression = pair.first.Expression;
            CString value;
            if (!united.FormValueText(pair.second, request, value)) continue;
            double v = ReadWReal(value);
            // This puts back the factor that the request used as divisor, so a text of 0.5 with
            // MutiType 1000 adds 500.
            if (pair.second.MutiType > 1) v *= pair.second.MutiType;
            sum += v;
        }
        out.push_back({names[g], sum});
    }
    return true;
}
#endif
