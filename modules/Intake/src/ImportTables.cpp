/*
 * Builds the text of the import tables: tab-separated fields, \N for a missing value, and a CR LF
 * after each row. A TableRow gathers fields through chained calls in a buffer shared by the
 * thread, and AppendTo copies the finished line into the table text. The free functions beside it
 * supply kind codes, rounding, number reading and the list of table names.
 */
#include "Intake/ImportTables.h"

#include "os/TextCodec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>

namespace intake {

CString NullField(const CString& text) { return text.IsEmpty() ? CString(L"\\N") : text; }

namespace {

// Reused from row to row to save allocations. Two TableRow objects alive on one thread would write
// into the same line, so finish one before starting the next.
std::string& RowBuffer()
{
    thread_local std::string buffer;
    return buffer;
}

// EscapeField's rules, the field appended as UTF-8: the runs between the characters to escape are
// encoded as they are.
void AppendEscaped(std::string& out, std::wstring_view text)
{
    // A field that is exactly \N is the null marker, as NullField produces it, and must not have
    // its backslash doubled. Backslashes in other texts are escaped: a\b becomes a\\b.
    if (text == std::wstring_view(L"\\N")) {
        out += "\\N";
        return;
    }
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
        case L'\\': escape = "\\\\"; break;
        case L'\t': escape = "\\t"; break;
        case L'\n': escape = "\\n"; break;
        case L'\r': escape = "\\r"; break;
        // Continues the for loop, not the switch: an ordinary character just lengthens the pending
        // run.
        default: continue;
        }
        os::text::AppendUtf8(out, text.substr(from, i - from));
        out += escape;
        from = i + 1;
    }
    os::text::AppendUtf8(out, text.substr(from));
}

}  // namespace

CString EscapeField(const CString& text)
{
    std::string out;
    AppendEscaped(out, text);
    return CString(os::text::FromUtf8(out));
}

// Clearing drops the previous row's text but generally keeps the buffer's capacity.
TableRow::TableRow() : line_(RowBuffer()) { line_.clear(); }

// Puts the tab before a field, not after it, so a row has no trailing tab.
void TableRow::Separate()
{
    if (!first_) line_ += '\t';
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
    if (text.IsEmpty()) line_ += "\\N";
    else AppendEscaped(line_, text);
    return *this;
}

// The numbers are formatted as printf's "%lld" and "%.6f" / "%.2f" format them (std::to_chars is
// specified so), without printf's cost per call.
TableRow& TableRow::Int(long long value)
{
    Separate();
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    line_.append(buffer, end);
    return *this;
}

TableRow& TableRow::Fixed(double value, int places)
{
    Separate();
    // Room for the widest double in fixed notation (309 digits) and its decimals.
    char buffer[400];
    // Six places are honoured as such; other values of places give two.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places == 6 ? 6 : 2);
    if (result.ec == std::errc()) line_.append(buffer, result.ptr);
    return *this;
}

void TableRow::AppendTo(std::string& table) const
{
    table += line_;
    // Line breaks inside text fields were escaped, so a raw one can only mean the end of a row.
    table += "\r\n";
}

CString GetDataKindCode(int kind)
{
    static const wchar_t* const codes[] = {L"",        L"ZJQD",    L"ZJDE",    L"ZJXHL",   L"TJQD",   L"TJDE",
                                           L"TJQDSWL", L"TJDESWL", L"GJHZSWL", L"GJJTSWL", L"GJQD",   L"GJDE",
                                           L"AZQD",    L"AZDE",    L"AZHZSWL", L"AZPJSWL", L"AZCGSWL"};
    // The table is indexed by the kind itself, so its order must not change; kinds outside 0 to 16
    // give an empty code, as kind 0 does.
    if (kind < 0 || kind > 16) return CString();
    return CString(codes[kind]);
}

// Rounds non-negative values to six decimals: 0.1234567 becomes 123457.2, is cut to 123457 and
// returns 0.123457.
double RoundFactor(double unitQuantity)
{
    return static_cast<double>(static_cast<std::int64_t>(unitQuantity * 1000000.0 + 0.5)) / 1000000.0;
}

// Reads the number at the start and ignores the rest: "12.5 m" gives 12.5, and text without a
// leading number gives 0.
double LeadingNumber(const CString& text) { return std::wcstod(text.c_str(), nullptr); }

const std::vector<CString>& AllTableNames()
{
    static const std::vector<CString> names = {
        table::kTjModel,      table::kTjDel,          table::kTjUser,    table::kTjConR,       table::kTjConFc,
        table::kTjQdUser,     table::kTjDeUser,       table::kAzAModel,  table::kAzSsModel,    table::kAzConR,
        table::kAzConC,       table::kAzConF,         table::kAzConS,    table::kAzQdUser,     table::kAzDeUser,
        table::kGjJointModel, table::kGjSummaryModel, table::kGjConR,    table::kGjConCt,      table::kGjQdUser,
        table::kGjDeUser,     table::kQddePrice,      table::kQddeModel, table::kQddePriceDel, table::kQddeDel};
    return names;
}

}  // namespace intake
