#include "DataTypes.h"

#include <algorithm>

namespace ResourceModule {

const std::vector<DataTypeRow>& DataTypeTable()
{
    static const std::vector<DataTypeRow> rows = {
        {L"清单", L"造价工程", 1, L"ZJQD", 3},
        {L"定额", L"造价工程", 2, L"ZJDE", 4},
        {L"消耗量", L"造价工程", 3, L"ZJXHL", 5},
        {L"清单", L"土建预算", 4, L"TJQD", 15},
        {L"定额", L"土建预算", 5, L"TJDE", 16},
        {L"实物量(清单)", L"土建预算", 6, L"TJQDSWL", 17},
        {L"实物量(定额)", L"土建预算", 7, L"TJDESWL", 18},
        {L"实物量(汇总)", L"钢筋预算", 8, L"GJHZSWL", 8},
        {L"实物量(接头)", L"钢筋预算", 9, L"GJJTSWL", 9},
        {L"清单", L"钢筋预算", 10, L"GJQD", 6},
        {L"定额", L"钢筋预算", 11, L"GJDE", 7},
        {L"清单", L"安装预算", 12, L"AZQD", 10},
        {L"定额", L"安装预算", 13, L"AZDE", 11},
        {L"实物量(汇总)", L"安装预算", 14, L"AZHZSWL", 12},
        {L"实物量(配件)", L"安装预算", 15, L"AZPJSWL", 13},
        {L"实物量(超高)", L"安装预算", 16, L"AZCGSWL", 14},
    };
    return rows;
}

int DataTypeCode(const CString& name, const CString& discipline)
{
    for (const DataTypeRow& row : DataTypeTable())
        if (name == row.name && discipline == row.discipline) return row.code;
    return 0;
}

CString DataTypeName(int code)
{
    for (const DataTypeRow& row : DataTypeTable())
        if (row.code == code) return row.name;
    return CString();
}

CString DataTypeCodeText(int code)
{
    for (const DataTypeRow& row : DataTypeTable())
        if (row.code == code) return row.codeText;
    return CString();
}

int AnalysisKind(const CString& discipline, const CString& name)
{
    for (const DataTypeRow& row : DataTypeTable())
        if (name == row.name && discipline == row.discipline) return row.kind;
    return 0;
}

std::vector<CString> RankDataTypeNames(const std::vector<CString>& names)
{
    static const wchar_t* const rank[] = {L"清单",         L"定额",         L"实物量(清单)", L"实物量(定额)",
                                          L"实物量(汇总)", L"实物量(接头)", L"实物量(配件)", L"实物量(超高)"};
    const auto position = [](const CString& name) {
        for (size_t i = 0; i < std::size(rank); ++i)
            if (name == rank[i]) return i;
        return std::size(rank);
    };
    std::vector<CString> ordered;
    for (const CString& name : names)
        if (std::find(ordered.begin(), ordered.end(), name) == ordered.end()) ordered.push_back(name);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const CString& a, const CString& b) { return position(a) < position(b); });
    return ordered;
}

CString CutSelectionText(const CString& text)
{
    constexpr int kMax = 1000;
    if (text.GetLength() <= kMax) return text;
    return text.Left(kMax) + L"...";
}

}  // namespace ResourceModule
