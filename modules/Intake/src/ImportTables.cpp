#include "Intake/ImportTables.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

namespace intake {

CString NullField(const CString& text)
{
    return text.IsEmpty() ? CString(L"\\N") : text;
}

CString EscapeField(const CString& text)
{
    if (text == L"\\N") return text;
    CString out;
    out.reserve(text.size() + 4);
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out += c;
        }
    }
    return out;
}

TableRow& TableRow::Text(const CString& text)
{
    fields_.push_back(EscapeField(text));
    return *this;
}

TableRow& TableRow::Nullable(const CString& text)
{
    fields_.push_back(EscapeField(NullField(text)));
    return *this;
}

TableRow& TableRow::Int(long long value)
{
    fields_.push_back(CString(std::to_wstring(value)));
    return *this;
}

TableRow& TableRow::Fixed(double value, int places)
{
    CString s;
    s.Format(places == 6 ? L"%.6f" : L"%.2f", value);
    fields_.push_back(s);
    return *this;
}

void TableRow::AppendTo(CString& table) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i) table += L'\t';
        table += fields_[i];
    }
    table += L"\r\n";
}

CString GetDataKindCode(int kind)
{
    static const wchar_t* const codes[] = {L"",     L"ZJQD",    L"ZJDE",    L"ZJXHL",   L"TJQD",    L"TJDE",
                                           L"TJQDSWL", L"TJDESWL", L"GJHZSWL", L"GJJTSWL", L"GJQD",    L"GJDE",
                                           L"AZQD",    L"AZDE",    L"AZHZSWL", L"AZPJSWL", L"AZCGSWL"};
    if (kind < 0 || kind > 16) return CString();
    return CString(codes[kind]);
}

double RoundFactor(double unitQuantity)
{
    return static_cast<double>(static_cast<std::int64_t>(unitQuantity * 1000000.0 + 0.5)) / 1000000.0;
}

double LeadingNumber(const CString& text)
{
    return std::wcstod(text.c_str(), nullptr);
}

const std::vector<CString>& AllTableNames()
{
    static const std::vector<CString> names = {
        table::kTjModel,   table::kTjDel,       table::kTjUser,      table::kTjConR,         table::kTjConFc,
        table::kTjQdUser,  table::kTjDeUser,    table::kAzAModel,    table::kAzSsModel,      table::kAzConR,
        table::kAzConC,    table::kAzConF,      table::kAzConS,      table::kAzQdUser,       table::kAzDeUser,
        table::kGjJointModel, table::kGjSummaryModel, table::kGjConR, table::kGjConCt,       table::kGjQdUser,
        table::kGjDeUser,  table::kQddePrice,   table::kQddeModel,   table::kQddePriceDel,   table::kQddeDel};
    return names;
}

}  // namespace intake
