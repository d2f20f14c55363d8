#include "Intake/ImportTables.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

namespace intake {

namespace {
void AppendEscaped(CString& out, const CString& text);
}  // namespace

CString NullField(const CString& text)
{
    return text.IsEmpty() ? CString(L"\\N") : text;
}

CString EscapeField(const CString& text)
{
    CString out;
    AppendEscaped(out, text);
    return out;
}

namespace {

CString& RowBuffer()
{
    thread_local CString buffer;
    return buffer;
}

// EscapeField's rules, appended to the text.
void AppendEscaped(CString& out, const CString& text)
{
    if (text == L"\\N" || text.find_first_of(L"\\\t\n\r") == std::wstring::npos) {
        out += text;
        return;
    }
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out += c;
        }
    }
}

}  // namespace

TableRow::TableRow() : line_(RowBuffer())
{
    line_.clear();
}

void TableRow::Separate()
{
    if (!first_) line_ += L'\t';
    first_ = false;
}

TableRow& TableRow::Text(const CString& text)
{
    Separate();
    AppendEscaped(line_, text);
    return *this;
}

TableRow& TableRow::Nullable(const CString& text)
{
    Separate();
    if (text.IsEmpty()) line_ += L"\\N";
    else AppendEscaped(line_, text);
    return *this;
}

TableRow& TableRow::Int(long long value)
{
    Separate();
    wchar_t buffer[32];
    const int n = std::swprintf(buffer, 32, L"%lld", value);
    line_.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return *this;
}

TableRow& TableRow::Fixed(double value, int places)
{
    Separate();
    wchar_t buffer[64];
    const int n = std::swprintf(buffer, 64, places == 6 ? L"%.6f" : L"%.2f", value);
    line_.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return *this;
}

void TableRow::AppendTo(CString& table) const
{
    table += line_;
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
