#include "database/DatabaseOper.h"
#include "database/RowIO.h"
#include "formula/FormulaStrategy.h"
#include "formula/WStrHelpers.h"

namespace {

constexpr int kTrenchType = 312;
constexpr int kPitType = 314;
constexpr int kEarthworkType = 313;

using ResultPairs = std::vector<std::pair<AttrRecordRow, ResultRow>>;

}  // namespace

bool CQVDMDatabaseOper::GetResultValuesA(bool isQD, const CString& qdCode, const CString& deCode, std::vector<NamedValue>& out)
{
    return GetResultValues(isQD, qdCode, deCode, 22, 3, out);
}

bool CQVDMDatabaseOper::GetResultValuesB(bool isQD, const CString& qdCode, const CString& deCode, std::vector<NamedValue>& out)
{
    return GetResultValues(isQD, qdCode, deCode, 112, 3, out);
}

bool CQVDMDatabaseOper::GetResultValues(bool isQD, const CString& qdCode, const CString& deCode, int itemType, int unitType,
                                        std::vector<NamedValue>& out)
{
    out.clear();
    const ResultTables& t = m_tables;
    CString sql = CString::Formatted(
        L"SELECT %s,%s,%s,%s FROM %s,%s,%s,%s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%d AND %s=%d",
        L"[RefGUID],[Index],[Name],[Unit],[ItemType],[Expression]",
        L"[ResultItems],[ResultZengJias],[ResultKouJians],[CalResultType],[UserEditResult],[UnitType],[MutiType],[IsQD],[Category],[QdListIndex]",
        Q(t.Component, L"CompType"), Q(t.Attr, L"SubCompType"), t.ResultMapping, t.Eng, t.AttrRecord, t.Result, t.Component, t.Attr,
        Q(t.ResultMapping, L"EngID"), Q(t.Eng, L"ID"), Q(t.ResultMapping, L"AttrRecordID"), Q(t.AttrRecord, L"ID"),
        Q(t.ResultMapping, L"ResultID"), Q(t.Result, L"ID"), Q(t.ResultMapping, L"ComponentID"), Q(t.Component, L"ID"),
        Q(t.ResultMapping, L"AttrID"), Q(t.Attr, L"ID"), Q(t.AttrRecord, L"ItemType"), itemType, Q(t.Result, L"UnitType"), unitType);
    sql += L" AND " + Q(t.Result, L"IsQD") + (isQD ? L"=true" : L"=false");
    if (m_isQD && IsFilterValue(qdCode)) sql += L" AND " + Q(t.Eng, L"QDCode") + L"=" + SqlText(qdCode);
    if (IsFilterValue(deCode)) sql += L" AND " + Q(t.Eng, L"DECode") + L"=" + SqlText(deCode);
    sql += L";";

    int version = 0;
    if (!ReadDbVersion(version)) return false;
    ResultPairs groups[3];
    {
        OperationFrame frame(*this);
        if (!frame) return false;
        auto c = OpenRecordset(frame.Conn(), sql);
        if (!c) return false;  // a statement that fails is no three zeros
        const AttrRecordColumns recordColumns(*c, false);
        const ResultColumns resultColumns(*c, false);
        for (; !c->IsEOF(); c->MoveNext()) {
            const int compType = ReadInt(*c, 16), subType = ReadInt(*c, 17);
            if (compType == -1) continue;
            const int group = subType == kTrenchType ? 0 : subType == kPitType ? 1 : (subType == kEarthworkType || subType == -1) ? 2 : -1;
            if (group < 0) continue;
            std::pair<AttrRecordRow, ResultRow> pair;
            ReadAttrRecordRow(*c, recordColumns, pair.first);
            ReadResultRow(*c, resultColumns, pair.second);
            groups[group].push_back(std::move(pair));
        }
    }
    CQVDMUniteFormulaResultStrategy united;
    const wchar_t* names[] = {L"地槽", L"地坑", L"土方"};
    for (int g = 0; g < 3; ++g) {
        double sum = 0;
        for (const auto& pair : groups[g]) {
            FormulaRequest request;
            request.UnitType = pair.second.UnitType;
            request.Divisor = pair.second.MutiType;
            request.Expression = pair.first.Expression;
            CString value;
            if (!united.FormValueText(pair.second, request, value)) continue;
            double v = ReadWReal(value);
            if (pair.second.MutiType > 1) v *= pair.second.MutiType;
            sum += v;
        }
        out.push_back({names[g], sum});
    }
    return true;
}
